#!/usr/bin/env bash
# Configures and builds everything (program, tests, benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/setup.sh"
BUILD_DIR="${BUILD_DIR:-build}"
# Our own builds treat warnings as errors (a plain cmake build only reports them).
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DMORVELAN_WERROR=ON
elif ! grep -q '^MORVELAN_WERROR:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt"; then
  cmake -S . -B "$BUILD_DIR" -DMORVELAN_WERROR=ON
fi
cmake --build "$BUILD_DIR" "$@"
