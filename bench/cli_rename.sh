#!/usr/bin/env bash
# Times morvelan-cli against plain C loops on a tmpfs folder of FILES empty files (default
# 100000), ROUNDS rounds (default 5). Each round times, each on a fresh folder and in an order
# that turns round by round:
#   pipeline  rename --yes --prefix X_ --all DIR   against  a loop of fstatat on the new
#             names, then a loop of renameat2(RENAME_NOREPLACE), both relative to the
#             folder's descriptor (the floor of check, then rename); and against the loop of
#             renameat2 alone (for reference)
#   test      test --prefix X_ --all DIR           against  a loop of fstatat on the new names
#   back      back --yes DIR (after a rename)      against  a loop of renameat2 giving the
#                                                  names back
# Every loop lists the folder itself (readdir). morvelan-cli's standard output goes to
# /dev/null. Prints each round's wall-clock and processor seconds (user + system) and, at the
# end, the medians and the median ratios of both; processor seconds are the steadier figure
# on a busy machine. Measure a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
#   BUILD_DIR=build-release bench/cli_rename.sh [FILES] [ROUNDS]
# As root the script mounts a tmpfs of its own; otherwise it works in /dev/shm. After making a
# folder it waits SETTLE_SECONDS (default 0.5) before the timed job.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
files="${1:-100000}"
rounds="${2:-5}"
prefix=X_
cli="$PWD/$BUILD_DIR/src/morvelan-cli"
base="$PWD/$BUILD_DIR/bench/cli_rename_baseline"
cmake --build "$BUILD_DIR" --target morvelan-cli cli_rename_baseline >/dev/null
. bench/paired_runs.sh
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"

work="$(mktemp -d)"
mounted=0
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1g tmpfs "$work" 2>/dev/null; then
  mounted=1
elif [ -d /dev/shm ]; then
  rmdir "$work"
  work="$(mktemp -d /dev/shm/morvelan-bench.XXXXXX)"
fi
cleanup() {
  if [ "$mounted" = 1 ]; then umount "$work"; fi
  rm -rf "$work"
}
trap cleanup EXIT
echo "cli_rename: $files files in $(df --output=fstype "$work" | tail -n 1) ($work), $rounds rounds," \
  "build ${build_type:-(no type)} in $BUILD_DIR"
[ "$build_type" = Release ] || echo "note: not a Release build; figures are for Release builds"
echo "load before: $(uptime)"

dir="$work/d"
# A new folder with the files. The kernel frees the last folder's files a moment after they
# are removed; the pause keeps that work out of the next measurement.
fresh() {
  rm -rf "$dir"
  "$base" create "$dir" "$files"
  sleep "${SETTLE_SECONDS:-0.5}"
}

expect_file() {
  [ -e "$dir/$1" ] || { echo "$2: $1 is missing" >&2; exit 1; }
}

# One timed job on a fresh folder: its name, then "wall cpu" in the arrays of that name.
declare -A wall cpu
job() {
  fresh
  case "$1" in
  cli-rename)
    timed "$cli" rename --yes --prefix "$prefix" --all "$dir"
    expect_file "${prefix}file_000000.dat" "rename"
    ;;
  floor-check-rename)
    timed "$base" check-rename "$dir" "$prefix"
    ;;
  floor-rename)
    timed "$base" rename "$dir" "$prefix"
    ;;
  cli-test)
    timed "$cli" test --prefix "$prefix" --all "$dir"
    ;;
  floor-stat)
    timed "$base" stat "$dir" "$prefix"
    ;;
  cli-back | floor-back)
    # Both start from the folder a rename by morvelan-cli leaves, with its protocol.
    "$cli" rename --yes --prefix "$prefix" --all "$dir" >/dev/null
    if [ "$1" = cli-back ]; then
      timed "$cli" back --yes "$dir"
    else
      timed "$base" back "$dir" "$prefix"
    fi
    expect_file "file_000000.dat" "back"
    ;;
  esac
  wall[$1]+="$w " cpu[$1]+="$c "
  printf '  %-18s %8.3f s  cpu %8.3f s\n' "$1" "$w" "$c"
}

for ((round = 1; round <= rounds; round++)); do
  echo "round $round"
  group "$round" cli-rename floor-check-rename floor-rename
  group "$round" cli-test floor-stat
  group "$round" cli-back floor-back
done
rm -rf "$dir"
echo "load after: $(uptime)"

echo "medians over $rounds rounds (the ratio is the median of each round's ratio):"
report "rename --yes / fstatat + renameat2 floor (target: <= 1.3)" cli-rename floor-check-rename
report "rename --yes / renameat2 loop alone (for reference)" cli-rename floor-rename
report "test / fstatat floor (target: <= 1.5)" cli-test floor-stat
report "back --yes / renameat2 loop giving the names back (no target set)" cli-back floor-back
