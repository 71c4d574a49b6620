#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need.
# Only missing packages are installed, so a second run returns at once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libsodium-dev minisign libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick poppler-utils fonts-dejavu-core
  e2fsprogs dosfstools exfatprogs exfat-fuse bindfs fuse3 strace man-db time
  sshfs openssh-sftp-server libfuse3-dev
  libcups2-dev cups-daemon cups-client
  qt6-translations-l10n
  binutils openbox xdotool x11-utils xclip
  clang libclang-rt-14-dev
  librsvg2-bin desktop-file-utils appstream dpkg-dev file lintian man-db locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
