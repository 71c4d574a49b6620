#!/usr/bin/env bash
# Times morvelan-cli on a slow SFTP share against plain C loops over the same share: sshfs,
# with the system's SFTP server behind a pipe that holds each direction back DELAY_US
# microseconds (default 2500: a round trip of 5 ms), on this one machine. FILES empty files
# (default 2000), ROUNDS rounds (default 3). Each round times, each on a fresh folder and in an
# order that turns round by round:
#   rename  rename --yes --prefix X_ --all DIR  against  a loop of linkat + unlinkat per file
#           (the cheapest rename that never replaces on a share that refuses the kernel's
#           no-replace flag, as sshfs does)
#   test    test --prefix X_ --all DIR          against  one listing of the folder and a read
#                                                of its protocol, if any
#   back    back --yes DIR (after a rename)     against  the loop of linkat + unlinkat giving
#                                                the names back
# Every loop lists the folder itself. The folders are made, and the renames that a back
# undoes are done, in the folder behind the share, so that they cost no round trips. Prints
# each round's seconds and, at the end, the medians and the median ratios; the wall-clock
# figure is the one that counts on a share. Needs FUSE, sshfs and openssh-sftp-server
# (scripts/setup.sh). Measure a Release build:
#   ./scripts/ci-release.sh
#   BUILD_DIR=build-release bench/share_rename.sh [FILES] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
files="${1:-2000}"
rounds="${2:-3}"
delay_us="${DELAY_US:-2500}"
prefix=X_
sftp_server=/usr/lib/openssh/sftp-server
cli="$PWD/$BUILD_DIR/src/morvelan-cli"
base="$PWD/$BUILD_DIR/bench/cli_rename_baseline"
delay_pipe="$PWD/$BUILD_DIR/tests/delay_pipe"
cmake --build "$BUILD_DIR" --target morvelan-cli cli_rename_baseline delay_pipe >/dev/null
. bench/paired_runs.sh
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"
for needed in sshfs "$sftp_server"; do
  command -v "$needed" >/dev/null || { echo "share_rename: $needed is missing (scripts/setup.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
mkdir "$work/source" "$work/share"
# sshfs starts this in place of ssh, with ssh's arguments, which it does not need.
printf '#!/bin/sh\nexec %q %s %q\n' "$delay_pipe" "$delay_us" "$sftp_server" >"$work/slow-link"
chmod 700 "$work/slow-link"
mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then umount "$work/share" 2>/dev/null || fusermount3 -u -z "$work/share"; fi
  rm -rf "$work"
}
trap cleanup EXIT
sshfs -o ssh_command="$work/slow-link" "localhost:$work/source" "$work/share"
mounted=1
echo "share_rename: $files files on an SFTP share (sshfs) with $delay_us us each way," \
  "$rounds rounds, build ${build_type:-(no type)} in $BUILD_DIR"
[ "$build_type" = Release ] || echo "note: not a Release build; figures are for Release builds"
echo "load before: $(uptime)"

# Each job gets a folder of its own, so that nothing sshfs keeps of an earlier one counts.
serial=0
fresh() {
  serial=$((serial + 1))
  name="d$serial"
  "$base" create "$work/source/$name" "$files"
  dir="$work/share/$name"
}

expect_file() {
  [ -e "$work/source/$name/$1" ] || { echo "$2: $1 is missing" >&2; exit 1; }
}

declare -A wall cpu
job() {
  fresh
  case "$1" in
  cli-rename)
    timed "$cli" rename --yes --prefix "$prefix" --all "$dir"
    expect_file "${prefix}file_000000.dat" "rename"
    ;;
  floor-link)
    timed "$base" link "$dir" "$prefix"
    ;;
  cli-test)
    timed "$cli" test --prefix "$prefix" --all "$dir"
    ;;
  floor-list)
    timed "$base" list "$dir" -
    ;;
  cli-back | floor-back)
    # Both start from the folder a rename by morvelan-cli leaves, with its protocol.
    "$cli" rename --yes --prefix "$prefix" --all "$work/source/$name" >/dev/null
    if [ "$1" = cli-back ]; then
      timed "$cli" back --yes "$dir"
    else
      timed "$base" link-back "$dir" "$prefix"
    fi
    expect_file "file_000000.dat" "back"
    ;;
  esac
  rm -rf "${work:?}/source/$name"
  wall[$1]+="$w " cpu[$1]+="$c "
  printf '  %-18s %8.3f s  cpu %8.3f s\n' "$1" "$w" "$c"
}

for ((round = 1; round <= rounds; round++)); do
  echo "round $round"
  group "$round" cli-rename floor-link
  group "$round" cli-test floor-list
  group "$round" cli-back floor-back
done
echo "load after: $(uptime)"

echo "medians over $rounds rounds (the ratio is the median of each round's ratio):"
report "rename --yes / linkat + unlinkat loop (target: <= 1.15)" cli-rename floor-link
report "test / one listing and the protocol (target: <= 3)" cli-test floor-list
report "back --yes / linkat + unlinkat loop giving the names back (target: <= 1.15)" cli-back floor-back
