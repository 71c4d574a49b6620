#!/usr/bin/env bash
# Builds the program, starts it on a virtual screen, and saves a picture of the screen.
# Usage: scripts/screenshot.sh [output.png]   (default: shots/main.png)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-shots/main.png}"
BUILD_DIR="${BUILD_DIR:-build}"
"./scripts/build.sh" --target morvelan
mkdir -p "$(dirname "$OUT")"
OUT="$(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT")"
PROGRAM="$(pwd)/$BUILD_DIR/src/morvelan"
# A private runtime folder, so a program already running for this user does not stop the
# start as a second instance; a private configuration folder, so the picture shows the
# lists without the user's stored look.
RUNTIME="$(mktemp -d)"
CONFIG="$(mktemp -d)"
trap 'rm -rf "$RUNTIME" "$CONFIG"' EXIT
XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$CONFIG" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" &
  pid=$!
  sleep "${SHOT_DELAY:-3}"
  import -window root "$2"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$PROGRAM" "$OUT"
echo "screenshot: $OUT"
