#!/usr/bin/env bash
# A whole job with the built program on a virtual display under a window manager, driven
# by real mouse and key events as a user gives them: the window moved by its background
# (and left where it is by a click let go at once), Load through the program's own dialog
# with the keyboard, a mark in the pattern field, TEST, Rename from the keyboard, the
# protocol page with "Schrift" and "Farbe" on it, and the rename back from the keyboard; then,
# with "Namen tauschen erlauben" switched on in the "Datei" menu, a numbered series shifted
# by one and a three-cycle, each renamed and given back. The folder is checked byte for byte
# after each rename and rename back. At last the program starts at twice the scale on the
# same screen, too small for it, and must still lie on the screen whole.
#
# Usage: whole_job.sh PROGRAM
# Ends with 77 (skipped, the reason on stdout) where no X server can start. With E2E_SHOTS
# set to a folder, pictures of the screen at the main steps are kept there. Every step
# waits for what it needs to see (a window, a colour on the screen, a name on disk), up to
# STEP_SECONDS (default 60) on a busy machine.
set -euo pipefail

PROGRAM="$1"
STEP_SECONDS="${STEP_SECONDS:-60}"
SKIPPED=77

skip() {
  echo "SKIPPED: $*"
  exit "$SKIPPED"
}
fail() {
  echo "FAILED: $*" >&2
  if [ -n "${program:-}" ]; then
    echo "the program's windows on the screen:" >&2
    for w in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
      echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
    done
  fi
  if [ -s "${SCRATCH:-}/program.log" ]; then
    echo "the program wrote:" >&2
    tail -n 80 "$SCRATCH/program.log" >&2
  fi
  if [ -n "${SCRATCH:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$SCRATCH/failed.png" 2>/dev/null &&
      cp "$SCRATCH/failed.png" "${E2E_SHOT:-/tmp/morvelan-e2e-failed.png}" &&
      echo "screen at the failure: ${E2E_SHOT:-/tmp/morvelan-e2e-failed.png}" >&2
  fi
  exit 1
}

for tool in Xvfb openbox xdotool xclip xprop import; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"

SCRATCH="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

# Polls a command until it succeeds; fails the test with the description when the step's
# time is up.
until_true() {
  local what="$1"
  shift
  local end=$((SECONDS + STEP_SECONDS))
  until "$@"; do
    ((SECONDS < end)) || fail "waited ${STEP_SECONDS}s in vain: $what"
    sleep 0.1
  done
}

# --- The display and the window manager ----------------------------------------------------

# The server picks a free display itself and names it once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$SCRATCH/display" \
  >"$SCRATCH/xvfb.log" 2>&1 &
pids+=($!)
end=$((SECONDS + STEP_SECONDS))
until [ -s "$SCRATCH/display" ]; do
  if ! kill -0 "${pids[0]}" 2>/dev/null || ((SECONDS >= end)); then
    skip "no X server could start: $(tr '\n' ' ' <"$SCRATCH/xvfb.log" | cut -c1-300)"
  fi
  sleep 0.1
done
export DISPLAY=":$(tr -dc '0-9' <"$SCRATCH/display")"

openbox --config-file /dev/null >"$SCRATCH/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
until_true "the window manager to start" wm_running

# --- The folder and the program --------------------------------------------------------------

# The user's home folder is where the open dialog starts; the files of the job lie in its
# only folder. One name is not UTF-8 (Latin-1 "étés"). The names are equally long, since the
# mark's place counts from the right end of each name.
export HOME="$SCRATCH/home"
JOB="$HOME/Fotos"
mkdir -p "$JOB" "$SCRATCH/config" "$SCRATCH/runtime"
chmod 700 "$SCRATCH/runtime"
export XDG_CONFIG_HOME="$SCRATCH/config" XDG_RUNTIME_DIR="$SCRATCH/runtime"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

old_names=("IMG_2301.jpg" "IMG_2302.jpg" $'IMG_\xe9t\xe9s.jpg')
new_names=("2301.jpg" "2302.jpg" $'\xe9t\xe9s.jpg')
for i in "${!old_names[@]}"; do
  printf 'Foto %s\n\0Ende' "$i" >"$JOB/${old_names[i]}"
done

# The folder's names, one a line, sorted by bytes; and the names it must hold.
listing() { (cd "$JOB" && LC_ALL=C find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort); }
expect_listing() {
  local want
  want="$(printf '%s\n' "$@" | LC_ALL=C sort)"
  [ "$(listing)" == "$want" ] ||
    fail "$(printf 'the folder holds\n%s\ninstead of\n%s' "$(listing | od -c)" "$(echo "$want" | od -c)")"
}
# Each file's content, by its index in the name lists.
expect_contents() {
  local -n names="$1"
  for i in "${!names[@]}"; do
    cmp -s "$JOB/${names[i]}" <(printf 'Foto %s\n\0Ende' "$i") ||
      fail "$(printf '%q' "${names[i]}") lost its content"
  done
}

# Under AddressSanitizer the display's keyboard library copies length-bounded names with
# strndup, which the strict string checks take for an overflow; they stay off for the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}}"
"$PROGRAM" >"$SCRATCH/program.log" 2>&1 &
program=$!
pids+=("$program")
main_window() { xdotool search --all --onlyvisible --pid "$program" --name 'Dateinamen-Editor' | head -n 1; }
win=""
find_main() { win="$(main_window)" && [ -n "$win" ]; }
until_true "the main window to show" find_main

# Points are given in the window's client area below the menu bar (18 pixels high in the
# toolkit's default font), where the controls lie.
MENU_BAR=18

# The colour (r,g,b) of one point of the window's client area, as the screen shows it.
colour_at() {
  import -silent -window "$win" -crop "1x1+$1+$((MENU_BAR + $2))" +repage \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:- 2>/dev/null
}
# A fingerprint of what a rectangle (x y width height) of the client area shows.
picture_of() {
  import -silent -window "$win" -crop "$3x$4+$1+$((MENU_BAR + $2))" +repage rgb:- 2>/dev/null |
    md5sum
}
changed() { [ "$(picture_of "$1" "$2" "$3" "$4")" != "$5" ]; }
# A picture of the whole screen, kept only when asked for.
shot() {
  if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/$1.png"
  fi
}
colour_is() { [ "$(colour_at "$1" "$2")" == "$3" ]; }
click() { xdotool mousemove --sync --window "$win" "$1" $((MENU_BAR + $2)) click 1; }
# Does something until what it should bring about shows, trying again every 10 seconds: a
# click that comes while the window still finishes the step before is dropped, for a user
# as here. Usage: again_until WHAT "ACTION" CHECK...
again_until() {
  local what="$1" action="$2"
  shift 2
  local end=$((SECONDS + STEP_SECONDS))
  while :; do
    $action
    local retry=$((SECONDS + 10))
    while ((SECONDS < retry)); do
      "$@" && return 0
      sleep 0.1
    done
    ((SECONDS < end)) || fail "waited ${STEP_SECONDS}s in vain: $what"
  done
}

# A box or dialog of the program with this title (a regular expression), shown.
window_titled() { xdotool search --all --onlyvisible --pid "$program" --name "$1" | head -n 1; }
shown() { [ -n "$(window_titled "$1")" ]; }
gone() { [ -z "$(window_titled "$1")" ]; }
# Answers a box with its default button once it shows, and waits until it is gone.
answer() {
  until_true "a box titled '$1'" shown "$1"
  local box
  box="$(window_titled "$1")"
  xdotool windowactivate --sync "$box" key --clearmodifiers "${2:-Return}"
  until_true "the box titled '$1' to close" gone "$1"
}

# --- The job ----------------------------------------------------------------------------------

# A press on a bare spot of the background moves the window with the mouse; a click let go
# at once, as remote desktops send it, does not, nor does the window follow the mouse after
# it with no button held.
position() { xdotool getwindowgeometry --shell "$win" | grep -E '^[XY]=' | tr '\n' ' '; }
before="$(position)"
for _ in 1 2 3; do
  xdotool mousemove --sync --window "$win" 30 $((MENU_BAR + 200)) click 1
  xdotool mousemove_relative --sync 40 30
  sleep 0.3
  [ "$(position)" == "$before" ] || fail "the window moved after a click: $before -> $(position)"
done
xdotool mousemove --sync --window "$win" 30 $((MENU_BAR + 200)) mousedown 1
moved() {
  xdotool mousemove_relative --sync 4 3
  [ "$(position)" != "$before" ]
}
until_true "the window to follow a drag on its background" moved
xdotool mouseup 1

# Load: the dialog starts in the home folder. From the name field Shift+Tab goes to the list,
# whose cursor stands on the folder of the job without choosing it: Return opens it. There
# every file is taken. The load is done when the file count (set last) shows something else
# than before. The protocol page, which covers Load, is first closed with "ZURÜCK" if it
# shows. Usage: load_all WHAT
load_title='Ordner ausw'
maroon="128,0,0"
on_main_page() { ! colour_is 630 100 "$maroon"; }
load_all() {
  on_main_page || again_until "the protocol page to close with ZURÜCK" "click 560 14" on_main_page
  local count_before
  count_before="$(picture_of 380 0 60 18)"
  again_until "the open dialog for $1" "click 508 283" shown "$load_title"
  xdotool windowactivate --sync "$(window_titled "$load_title")"
  xdotool key --clearmodifiers shift+Tab Return ctrl+a Return
  until_true "the open dialog for $1 to close" gone "$load_title"
  until_true "the file count to change for $1" changed 380 0 60 18 "$count_before"
}
load_all "the photos"

# Mark "IMG_" at the start of the sample name with the mouse: the marked characters go.
mark() {
  xdotool mousemove --sync --window "$win" 486 $((MENU_BAR + 50)) mousedown 1
  xdotool mousemove --sync --window "$win" 522 $((MENU_BAR + 50)) mouseup 1
}
marked() { [ "$(xclip -o -selection primary 2>/dev/null)" == "IMG_" ]; }
again_until "'IMG_' marked in the pattern field" mark marked
shot 1-marked

# TEST: the status field turns lime when no name has a fault.
lime="0,255,0"
colour_is 540 258 "$lime" && fail "the status field is lime before TEST"
again_until "TEST to finish without faults" "click 576 283" colour_is 540 258 "$lime"
shot 2-tested
expect_listing "${old_names[@]}"

# Rename from the keyboard: TEST kept the focus, so Tab goes on to Rename. Then the
# question, then the closing message once every file has its new name.
xdotool key --clearmodifiers Tab space
until_true "the question of Rename, reached by Tab from TEST" shown '^Informationen$'
answer '^Informationen$'
until_true "the closing message of Rename" shown '^Selvokari$'
expect_listing "${new_names[@]}" "Morvelan.KQ"
expect_contents new_names
answer '^Selvokari$'

# The protocol page covers the name list; "Schrift" and "Farbe" above it still answer a
# click in their middle.
again_until "the protocol page to show" "click 219 9" colour_is 630 100 "$maroon"
again_until "the font dialog from 'Schrift' on the protocol page" "click 98 9" \
  shown '^Schriftart$'
shot 3-font-dialog-over-the-protocol-page
answer '^Schriftart$' Escape
colour_title='^Farbauswahl$'
again_until "the colour dialog from 'Farbe' on the protocol page" "click 150 9" \
  shown "$colour_title"
answer "$colour_title" Escape

# Rename back from the page with the keyboard: "Farbe" has the focus; Shift+Tab passes the
# covered "Re-Protokoll" and reaches the protocol list, then ZURÜCK-BENENNEN. The question,
# then the closing message. The protocol is kept under the copy name of the day (the short
# date of the locale, '-' for '/'); the day may turn while the names go back.
day_before="$(date +%x | tr / -)"
xdotool windowactivate --sync "$win" key --clearmodifiers shift+Tab shift+Tab space
until_true "the question of the rename back, reached by Shift+Tab" shown '^Warnung$'
answer '^Warnung$'
until_true "the closing message of the rename back" shown '^Selvokari$'
shot 4-renamed-back
copy="Copy_0_Morvelan.KQ$day_before"
[ -e "$JOB/$copy" ] || copy="Copy_0_Morvelan.KQ$(date +%x | tr / -)"
expect_listing "${old_names[@]}" "$copy"
expect_contents old_names
answer '^Selvokari$'

# --- A numbered shift with "Namen tauschen erlauben" -------------------------------------------

# Numbering a series one up gives each file the name the next one leaves, which TEST refuses
# unless "Namen tauschen erlauben" in the "Datei" menu is on: then the renames run in
# an order where each new name is free when its turn comes, and the rename back restores
# every name.
#
# The item is switched on with the mouse; the settings file shows that it is. The menu opens
# over the top left of the client area, away from where the mouse waits; its second item is
# the one.
xdotool mousemove --sync --window "$win" 700 $((MENU_BAR + 400))
below_menu="$(picture_of 0 0 200 60)"
menu_open() { changed 0 0 200 60 "$below_menu"; }
chains_on() { grep -qx 'NamenTauschen=1' "$XDG_CONFIG_HOME/Morvelan.ini" 2>/dev/null; }
switch_chains_on() {
  menu_open || xdotool mousemove --sync --window "$win" 20 $((MENU_BAR / 2)) click 1
  until_true "the Datei menu to open" menu_open
  shot 6-datei-menu
  click 60 32
}
again_until "'Namen tauschen erlauben' switched on from the Datei menu" switch_chains_on chains_on
shot 7-chains-switched-on

# The folder holds only files whose content is their index in the list of names given.
fill_folder() {
  local -n names="$1"
  rm -f "$JOB"/*
  for i in "${!names[@]}"; do
    printf 'Foto %s\n\0Ende' "$i" >"$JOB/${names[i]}"
  done
}
# TEST without faults, Rename, then the rename back from the protocol page; the folder holds
# the new names after the rename and the first names again after the rename back, each with
# its content and nothing else. Usage: rename_and_back WHAT OLD_NAMES NEW_NAMES SHOT_NUMBER
rename_and_back() {
  local what="$1" old="$2" new="$3" shots="$4"
  local -n old_list="$old" new_list="$new"
  colour_is 540 258 "$lime" && fail "the status field is lime before TEST of $what"
  again_until "TEST of $what to finish without faults" "click 576 283" colour_is 540 258 "$lime"
  shot "$shots-${what// /-}-tested"
  expect_listing "${old_list[@]}"

  again_until "the question of Rename for $what" "click 653 283" shown '^Informationen$'
  answer '^Informationen$'
  until_true "the closing message of Rename for $what" shown '^Selvokari$'
  expect_listing "${new_list[@]}" "Morvelan.KQ"
  expect_contents "$new"
  answer '^Selvokari$'

  again_until "the protocol page to show after $what" "click 219 9" colour_is 630 100 "$maroon"
  local day_before copy
  day_before="$(date +%x | tr / -)"
  again_until "the question of the rename back of $what" "click 342 28" shown '^Warnung$'
  answer '^Warnung$'
  until_true "the closing message of the rename back of $what" shown '^Selvokari$'
  shot "$((shots + 1))-${what// /-}-renamed-back"
  copy="Copy_0_Morvelan.KQ$day_before"
  [ -e "$JOB/$copy" ] || copy="Copy_0_Morvelan.KQ$(date +%x | tr / -)"
  expect_listing "${old_list[@]}" "$copy"
  expect_contents "$old"
  answer '^Selvokari$'
}

# The series a camera names: "IMG_001.jpg" … "IMG_100.jpg" numbered from 2 after the prefix
# "IMG_", three digits (the fill pattern "00") and the extension kept (4 characters counted
# from the right), become "IMG_002.jpg" … "IMG_101.jpg". Each field is typed into, and a
# double click on it marks the word it holds.
chain_old=() chain_new=()
for i in $(seq 1 100); do
  chain_old+=("$(printf 'IMG_%03d.jpg' "$i")")
  chain_new+=("$(printf 'IMG_%03d.jpg' $((i + 1)))")
done
fill_folder chain_old
load_all "the shift"
field_shows() {
  xdotool mousemove --window "$win" "$1" $((MENU_BAR + $2)) click --repeat 2 --delay 80 1
  [ "$(xclip -o -selection primary 2>/dev/null)" == "$3" ]
}
# Usage: type_into X Y TEXT, the text replacing what the field at X,Y holds.
type_into() {
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  xdotool type "$3"
}
prefix_before="$(picture_of 481 112 65 21)"
again_until "'Vor Dateiname schreiben' to enable the prefix field" "click 560 122" \
  changed 481 112 65 21 "$prefix_before"
again_until "the prefix 'IMG_'" "type_into 505 122 IMG_" field_shows 505 122 IMG_
# "Nummerieren" enables the fill pattern, set to one "0" per digit of the count.
fill_before="$(picture_of 481 224 62 22)"
again_until "'Nummerieren' to enable the fill pattern" "click 592 235" \
  changed 481 224 62 22 "$fill_before"
again_until "the fill pattern '00'" "type_into 500 235 00" field_shows 495 235 00
type_start() {
  click 562 235
  xdotool key --clearmodifiers End BackSpace BackSpace BackSpace
  xdotool type "$1"
}
again_until "the start number 2" "type_start 2" field_shows 558 235 2
again_until "4 characters kept from the right" "type_into 579 74 4" field_shows 579 74 4
rename_and_back "the shift" chain_old chain_new 8

# A three-cycle: "IMG_10.txt", "IMG_X8.txt", "IMG_X9.txt" numbered in this order from 8 with
# the fill pattern "X" become "IMG_X8.txt", "IMG_X9.txt", "IMG_10.txt". One of them waits under
# a temporary name while the others move, and none is left under it after the rename or the
# rename back. The prefix, "Nummerieren" and the 4 characters kept stay as they are.
# shellcheck disable=SC2034 # both are read by name
cycle_old=("IMG_10.txt" "IMG_X8.txt" "IMG_X9.txt")
# shellcheck disable=SC2034
cycle_new=("IMG_X8.txt" "IMG_X9.txt" "IMG_10.txt")
fill_folder cycle_old
load_all "the cycle"
again_until "the fill pattern 'X'" "type_into 500 235 X" field_shows 495 235 X
again_until "the start number 8" "type_start 8" field_shows 558 235 8
rename_and_back "the cycle" cycle_old cycle_new 10

kill -0 "$program" 2>/dev/null || fail "the program ended during the job"

# --- Twice the scale on a screen too small for the window ---------------------------------

kill "$program"
wait "$program" 2>/dev/null || true
QT_SCALE_FACTOR=2 "$PROGRAM" >"$SCRATCH/program.log" 2>&1 &
program=$!
pids+=("$program")
win=""
until_true "the main window to show at twice the scale" find_main
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
on_screen() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  ((X >= 0 && Y >= 0 && X + WIDTH <= screen_w && Y + HEIGHT <= screen_h))
}
until_true "the window at twice the scale to lie on the screen whole: $(position)" on_screen
shot 5-twice-the-scale
echo "whole job done in ${SECONDS}s"
