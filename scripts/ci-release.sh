#!/usr/bin/env bash
# Builds the Release configuration (the programs, their data and the benchmarks) into
# build-release/, with warnings as errors: what a packager builds, and what the benchmarks are
# measured with. The tests run in the Debug and sanitizer builds; building them a third time
# here would only make CI slower. Arguments go to cmake --build (e.g. --target all).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-release
generator=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DMORVELAN_WERROR=ON
if (($#)); then
  cmake --build "$BUILD_DIR" "$@"
else
  cmake --build "$BUILD_DIR" --target src/all data/all data/cli/all bench/all
fi
