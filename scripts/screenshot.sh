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

# A German desktop: dates read 17.12.2026 and the toolkit's dialogs speak German.
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
if ! locale -a | grep -qix 'de_DE\.utf-\?8'; then
  echo "screenshot: generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
export LANG=de_DE.UTF-8 LANGUAGE=de
unset LC_ALL

# The pictures show a user's folder, /home/anna/Bilder/Urlaub. As root the drive runs in a
# mount namespace of its own with an empty /home, so the machine's /home is not touched;
# otherwise the folder lies in the scratch folder.
drive_home="/home/anna"
run_private=(unshare --mount --propagation private)
if [ "$(id -u)" != 0 ] || ! "${run_private[@]}" true 2>/dev/null; then
  drive_home="$SCRATCH/anna"
  run_private=()
fi

DRIVE_HOME="$drive_home" ${run_private[@]+"${run_private[@]}"} \
  xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$PROGRAM" "$OUT_DIR" <<'DRIVE'
set -euo pipefail
program="$1" out="$2"
case "$DRIVE_HOME" in
/home/*) mount -t tmpfs -o mode=755 tmpfs /home ;;
esac
export HOME="$DRIVE_HOME"
folder="$HOME/Bilder/Urlaub"
mkdir -p "$folder"
for n in 2301 2302 2305 2306 2310 2311 2317 2320; do
  printf 'Foto %s\n' "$n" >"$folder/IMG_$n.jpg"
done
cd "$HOME"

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
# A picture of the dialog the last click opened, which is then closed with Escape.
shot_dialog() {
  local dialog
  dialog=$(xdotool getactivewindow)
  [ "$dialog" != "$win" ] || { echo "screenshot: no dialog for $1" >&2; exit 1; }
  shot "$1" "$dialog"
  xdotool key Escape
  sleep 0.8
}
shot hauptfenster

# "Schrift" and "Farbe" in the top strip: the font and the colour dialog.
click 98 26 2
shot_dialog schrift
click 150 26 2
shot_dialog farbe

# Load: the open dialog starts in the home folder; go to the sample folder and take every
# file in it.
click 507 300 1.5
dialog=$(xdotool getactivewindow)
xdotool key alt+i ctrl+a
xdotool type --delay 20 "$folder"
xdotool key Return
sleep 0.8
xdotool key Tab ctrl+a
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
# "DRUCKEN": the print dialog, which offers printing to a PDF file.
click 450 38 3
shot_dialog druck
# Back to the main window, then "Hilfe" > "Info": the about box over the main window.
click 560 31 1
xdotool mousemove --window "$win" 108 7 click 1
sleep 1
xdotool mousemove --window "$win" 108 50 click 1
sleep 1
# Pass the mouse over the mail link (it stays highlighted) and on out of the box, so no
# hint covers the links.
box=$(xdotool search --sync --onlyvisible --name '^INFO$' | head -n 1)
xdotool mousemove --window "$box" 30 128
sleep 0.3
xdotool mousemove_relative -- -90 0
sleep 1
shot info
DRIVE
ls "$OUT_DIR"
