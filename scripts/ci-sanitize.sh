#!/usr/bin/env bash
# CI stage: builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (benchmarks left out) into build-asan/ and runs every test.
# Any sanitizer report fails the stage.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/setup.sh"
BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}"
start=$(date +%s)
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DMORVELAN_BENCHMARKS=OFF \
    -DMORVELAN_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$BUILD_DIR" -j2
built=$(date +%s)

# Leak checking stays on for every test, Qt's offscreen window tests included; none of them
# needs a suppression today.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600)
echo "ci-sanitize: build $((built - start)) s, tests $(($(date +%s) - built)) s"
