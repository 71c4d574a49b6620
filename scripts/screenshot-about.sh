#!/usr/bin/env bash
# Builds the program, starts it on a virtual screen under a plain window manager (openbox,
# no compositing), opens "Hilfe" > "Info" with the mouse, and saves a picture of the screen:
# the about box over the main window.
# Usage: scripts/screenshot-about.sh [output.png]   (default: shots/about.png)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-shots/about.png}"
. ./scripts/private-program.sh
mkdir -p "$(dirname "$OUT")"
OUT="$(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT")"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  openbox --config-file /dev/null >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$1" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name "Dateinamen-Editor" | head -n 1)
  sleep "${SHOT_DELAY:-2}"
  # The menu bar lies at the top of the window'"'"'s client area; "Hilfe" is its third menu.
  xdotool mousemove --window "$window" "${HILFE_X:-108}" 7 click 1
  sleep 1
  xdotool mousemove --window "$window" "${HILFE_X:-108}" "${INFO_Y:-50}" click 1
  sleep 1
  # Pass the mouse over the mail link (it stays highlighted) and on out of the box, so no
  # hint covers the links.
  box=$(xdotool search --sync --onlyvisible --name "^INFO$" | head -n 1)
  xdotool mousemove --window "$box" 30 128
  sleep 0.3
  xdotool mousemove_relative -- -90 0
  sleep 1
  import -window root "$2"
  kill "$pid" "$wm"
  wait "$pid" 2>/dev/null || true
' _ "$PROGRAM" "$OUT"
echo "screenshot: $OUT"
