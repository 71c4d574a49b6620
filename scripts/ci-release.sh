#!/usr/bin/env bash
# Builds the Release configuration (program, tests, benchmarks) into build-release/, with
# warnings as errors: what a packager builds, and what the benchmarks are measured with.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-release
generator=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DMORVELAN_WERROR=ON
cmake --build "$BUILD_DIR" "$@"
