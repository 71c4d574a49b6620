#!/usr/bin/env bash
# Fails, naming the files, when a C++ file git tracks is not laid out as .clang-format says.
# Usage: scripts/check-format.sh          check every file
#        scripts/check-format.sh --fix    lay them out in place
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
