#!/usr/bin/env bash
# Runs one libFuzzer target for a while:  scripts/fuzz.sh TARGET SECONDS
# Targets: fuzz_rename_back fuzz_name_codec fuzz_build_new_name fuzz_duplicate_scan.
# Builds the targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ first. The committed seeds in fuzz/corpus/TARGET are only read; new inputs go
# to a scratch folder that is removed afterwards. An input that fails is kept as
# build-fuzz/findings/TARGET-crash-... and the script fails.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 TARGET [SECONDS]" >&2
  exit 2
fi
target=$1
seconds=${2:-60}
cd "$(dirname "$0")/.."
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DMORVELAN_FUZZ=ON -DMORVELAN_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
# In memory where possible: the rename-back target syncs a protocol for every input.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cmake --build "$BUILD_DIR" --target fuzz_targets -j2 >"$scratch/build" 2>&1; then
  cat "$scratch/build"
  exit 1
fi
mkdir -p "$BUILD_DIR/findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TMPDIR="$scratch"
mkdir "$scratch/corpus"
log="$scratch/log"
if ! "$BUILD_DIR/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/findings/$target-" "$scratch/corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: $target FAILED; the input is in $BUILD_DIR/findings/" >&2
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "fuzz: $target ${runs:-?} executions in $seconds s"
