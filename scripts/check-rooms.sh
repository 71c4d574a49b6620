#!/usr/bin/env bash
# Fails, naming the lines, when a file of the window layer includes against its rooms.
# The rooms of src/ui/, lowest first: a room's files include headers of their own room and
# of the rooms below it, never of one above; the main window takes the about box through
# its public header alone. Every file lies in a room.
set -euo pipefail
cd "$(dirname "$0")/.."
rooms=(shared print dialogs about main_window)
about_header="ui/about/about_box.h"
status=0

if stray=$(git ls-files -- 'src/ui/*' | grep -E '^src/ui/[^/]+$'); then
  echo "check-rooms: files outside a room of src/ui/:" >&2
  echo "$stray" >&2
  status=1
fi
for ((i = 0; i < ${#rooms[@]}; i++)); do
  room=${rooms[i]}
  for above in "${rooms[@]:i+1}"; do
    if hits=$(git grep -n "#include \"ui/$above/" -- "src/ui/$room/"); then
      echo "check-rooms: $room/ includes $above/, a room above it:" >&2
      echo "$hits" >&2
      status=1
    fi
  done
done
if hits=$(git grep -n '#include "ui/about/' -- src/ui/main_window/ | grep -vF "\"$about_header\""); then
  echo "check-rooms: the main window takes the about box through $about_header alone:" >&2
  echo "$hits" >&2
  status=1
fi
exit "$status"
