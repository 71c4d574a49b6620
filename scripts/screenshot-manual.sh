#!/usr/bin/env bash
# Opens the German manual (docs/handbuch) in a browser on a virtual screen and saves a
# picture of the whole page, as a reader sees it with its pictures.
# Usage: scripts/screenshot-manual.sh [output.png] [width]
#        (default: shots/handbuch.png, 1000 pixels wide)
# The browser (Debian's chromium) is installed on first use; it is not needed otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-shots/handbuch.png}"
WIDTH="${2:-1000}"
if ! command -v chromium >/dev/null; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium
fi
mkdir -p "$(dirname "$OUT")"
OUT="$(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT")"
page="$(pwd)/docs/handbuch/index.html"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
# Tall enough for the whole manual; the empty rest below the page is cut off afterwards.
sandbox=()
if [ "$(id -u)" = 0 ]; then sandbox=(--no-sandbox); fi
LANG=de_DE.UTF-8 xvfb-run -a chromium --headless ${sandbox[@]+"${sandbox[@]}"} \
  --user-data-dir="$profile" --disable-gpu --hide-scrollbars --lang=de \
  --window-size="$WIDTH,${MANUAL_HEIGHT:-16000}" --screenshot="$OUT" "file://$page" \
  >/dev/null 2>&1
mogrify -trim +repage "$OUT"
echo "screenshot: $OUT"
