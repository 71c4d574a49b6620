#!/usr/bin/env bash
# Times morvelan-cli against plain loops on the same names, paired in one run:
#   rename --yes     vs  a loop of renameat2(RENAME_NOREPLACE)
#   test (dry run)   vs  a loop of lstat on the new names
# on FILES empty files (default 100000) in a tmpfs, ROUNDS times (default 5), each round on
# fresh folders and in alternating order. Prints wall-clock and processor seconds per round
# and the median ratios of both.
#   bench/cli_rename.sh [FILES] [ROUNDS]      (BUILD_DIR: the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
files="${1:-100000}"
rounds="${2:-5}"
cli="$PWD/$BUILD_DIR/src/morvelan-cli"
base="$PWD/$BUILD_DIR/bench/cli_rename_baseline"
cmake --build "$BUILD_DIR" --target morvelan-cli cli_rename_baseline >/dev/null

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
echo "cli_rename: $files files in $(df --output=fstype "$work" | tail -n 1) ($work), $rounds rounds"

# A fresh folder with the files; their names (NUL-separated) in $work/names.
fresh() {
  rm -rf "$work/d"
  mkdir "$work/d"
  (cd "$work/d" && "$base" create "$files" >"$work/names")
}

# Runs "$@" in the files' folder with the names on standard input; prints its wall-clock
# and its processor seconds (user + system): on a busy machine the wall clock mostly
# measures the wait for a processor.
seconds() {
  local report
  report="$(cd "$work/d" && /usr/bin/time -f '%e %U %S' "$@" <"$work/names" 2>&1 >/dev/null | tail -n 1)"
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$report"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / (b > 0 ? b : 0.001) }'; }
wall_rename=() cpu_rename=() wall_dry=() cpu_dry=()
for ((round = 1; round <= rounds; round++)); do
  for which in cli loop; do
    [ $((round % 2)) = 0 ] && which=$([ "$which" = cli ] && echo loop || echo cli)
    fresh
    if [ "$which" = cli ]; then
      read -r w_cli c_cli < <(seconds "$cli" rename -0 --yes --prefix r_)
      [ -e "$work/d/r_file_000000.dat" ] || { echo "morvelan-cli renamed nothing" >&2; exit 1; }
    else
      read -r w_loop c_loop < <(seconds "$base" rename r_)
    fi
  done
  fresh
  if [ $((round % 2)) = 1 ]; then
    read -r w_dry c_dry < <(seconds "$cli" test -0 --prefix r_)
    read -r w_lstat c_lstat < <(seconds "$base" lstat r_)
  else
    read -r w_lstat c_lstat < <(seconds "$base" lstat r_)
    read -r w_dry c_dry < <(seconds "$cli" test -0 --prefix r_)
  fi
  wall_rename+=("$(ratio "$w_cli" "$w_loop")") cpu_rename+=("$(ratio "$c_cli" "$c_loop")")
  wall_dry+=("$(ratio "$w_dry" "$w_lstat")") cpu_dry+=("$(ratio "$c_dry" "$c_lstat")")
  printf 'round %d: rename --yes %ss (cpu %ss) vs renameat2 loop %ss (cpu %ss); ' \
    "$round" "$w_cli" "$c_cli" "$w_loop" "$c_loop"
  printf 'test %ss (cpu %ss) vs lstat loop %ss (cpu %ss)\n' "$w_dry" "$c_dry" "$w_lstat" "$c_lstat"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median ratio rename --yes / renameat2 loop: wall $(median "${wall_rename[@]}"), cpu $(median "${cpu_rename[@]}") (target <= 1.5)"
echo "median ratio test (dry run) / lstat loop:   wall $(median "${wall_dry[@]}"), cpu $(median "${cpu_dry[@]}") (target <= 1.3)"
