#!/usr/bin/env bash
# Builds the Debian package in Release, in build-release/ (the Release build folder that CI
# shares), and prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/setup.sh"
BUILD_DIR="${RELEASE_BUILD_DIR:-build-release}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # -O2, as Debian builds its packages (GCC 12 also reports a false string overlap at -O3).
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
fi
# Only what the package holds: the two programs; the manual, the icons and the manual pages
# come with them. The hardening flags come with the Release configuration (CMakeLists.txt).
cmake --build "$BUILD_DIR" --target morvelan morvelan-cli
(cd "$BUILD_DIR" && cpack -G DEB >&2)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")"
echo "$(pwd)/$BUILD_DIR/morvelan_${version}_$(dpkg --print-architecture).deb"
