#!/usr/bin/env bash
# Times morvelan-cli against plain loops on the same names, paired in one run:
#   rename --yes     vs  a loop of renameat2(RENAME_NOREPLACE)
#   test (dry run)   vs  a loop of lstat on the new names
# on FILES empty files (default 100000) in a tmpfs, ROUNDS times (default 5), each round on
# fresh folders and in alternating order. Prints seconds per round and the median ratios.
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

seconds() { # runs "$@" in the files' folder; prints the seconds it took
  local start end
  start=$(date +%s%N)
  (cd "$work/d" && "$@" <"$work/names" >/dev/null)
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

ratios_rename=()
ratios_dry=()
for ((round = 1; round <= rounds; round++)); do
  pair=()
  for which in cli loop; do
    [ $((round % 2)) = 0 ] && which=$([ "$which" = cli ] && echo loop || echo cli)
    fresh
    if [ "$which" = cli ]; then
      t_cli=$(seconds "$cli" rename -0 --yes --prefix r_)
      [ -e "$work/d/r_file_000000.dat" ] || { echo "morvelan-cli renamed nothing" >&2; exit 1; }
    else
      t_loop=$(seconds "$base" rename r_)
    fi
  done
  fresh
  if [ $((round % 2)) = 1 ]; then
    t_dry=$(seconds "$cli" test -0 --prefix r_)
    t_lstat=$(seconds "$base" lstat r_)
  else
    t_lstat=$(seconds "$base" lstat r_)
    t_dry=$(seconds "$cli" test -0 --prefix r_)
  fi
  r1=$(awk -v a="$t_cli" -v b="$t_loop" 'BEGIN { printf "%.3f", a / b }')
  r2=$(awk -v a="$t_dry" -v b="$t_lstat" 'BEGIN { printf "%.3f", a / b }')
  ratios_rename+=("$r1")
  ratios_dry+=("$r2")
  printf 'round %d: rename --yes %ss, renameat2 loop %ss, ratio %s | test %ss, lstat loop %ss, ratio %s\n' \
    "$round" "$t_cli" "$t_loop" "$r1" "$t_dry" "$t_lstat" "$r2"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median ratio rename --yes / renameat2 loop: $(median "${ratios_rename[@]}") (target <= 1.5)"
echo "median ratio test (dry run) / lstat loop:   $(median "${ratios_dry[@]}") (target <= 1.3)"
