#!/usr/bin/env bash
# Builds the program, starts it on a virtual screen, and saves pictures of it.
# Usage: scripts/screenshot.sh [output.png]   one picture of the window after start
#                                             (default: shots/main.png)
#        scripts/screenshot.sh --manual [dir] the manual's pictures, made by driving the
#                                             program through a typical use
#                                             (default: docs/handbuch/bilder)
set -euo pipefail
cd "$(dirname "$0")/.."
. ./scripts/private-program.sh

if [ "${1:-}" != "--manual" ]; then
  OUT="${1:-shots/main.png}"
  mkdir -p "$(dirname "$OUT")"
  OUT="$(cd "$(dirname "$OUT")" && pwd)/$(basename "$OUT")"
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" &
    pid=$!
    sleep "${SHOT_DELAY:-3}"
    import -window root "$2"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' _ "$PROGRAM" "$OUT"
  echo "screenshot: $OUT"
  exit 0
fi

OUT_DIR="${2:-docs/handbuch/bilder}"
mkdir -p "$OUT_DIR"
OUT_DIR="$(cd "$OUT_DIR" && pwd)"
# The program's icon for the manual's heading.
rsvg-convert -w 144 -h 144 -o "$OUT_DIR/symbol.png" data/icons/morvelan.svg
# The sample folder is the home folder, where the open dialog starts.
export HOME="$SCRATCH/Urlaub"
mkdir -p "$HOME"
for n in 2301 2302 2305 2306 2310 2311 2317 2320; do
  printf 'Foto %s\n' "$n" >"$HOME/IMG_$n.jpg"
done
export LANG=C.UTF-8

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$PROGRAM" "$OUT_DIR" <<'DRIVE'
set -euo pipefail
program="$1" out="$2"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT
win=$(xdotool search --sync --onlyvisible --name 'Dateinamen-Editor' | head -1)
sleep 1

# Clicks a point of the main window (relative to its client area, menu bar included).
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-0.6}"; }
# A picture of a window with its frame, and of whatever lies on it (boxes the window opens).
shot() {
  import -screen -frame -window "${2:-$win}" "$out/$1.png"
  mogrify +repage "$out/$1.png"
}
shot hauptfenster

# Load: the open dialog starts in the sample folder; take every file.
click 507 300 1.5
dialog=$(xdotool getactivewindow)
# From the file name field back to the list, and every file in it.
xdotool key shift+Tab ctrl+a
sleep 0.5
shot laden "$dialog"
xdotool key Return
sleep 1.5

# Mark 'IMG_' at the start of the sample name with the mouse, write 'Urlaub_' before
# every name.
xdotool mousemove --window "$win" 486 69 mousedown 1
sleep 0.2
xdotool mousemove --window "$win" 522 69
sleep 0.2
xdotool mouseup 1
sleep 0.6
click 560 140
click 513 140
xdotool type --delay 60 'Urlaub_'
sleep 0.8
shot muster

click 575 300 2
click 200 95 0.8
shot test

# Rename: the question, then the message that the names are renamed.
click 653 300 1.5
shot umbenennen
xdotool key Return
sleep 1.5
xdotool key Return
sleep 1

click 219 26 1.5
shot protokoll
DRIVE
ls "$OUT_DIR"
