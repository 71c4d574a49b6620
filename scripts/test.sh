#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Usage: scripts/test.sh                 everything CI runs: layout checks, build and tests,
#                                        then the Release, package, sanitizer and fuzz stages
#        scripts/test.sh CTEST-ARGS...   build, then only CTest with these arguments,
#                                        e.g. scripts/test.sh -R RenameBack
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-build}"
if (($#)); then
  cd "$BUILD_DIR"
  exec env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300 "$@"
fi
"./scripts/check-format.sh"
"./scripts/check-rooms.sh"
"./scripts/check-waits.sh"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300)
"./scripts/ci-release.sh"
"./scripts/ci-package.sh"
"./scripts/ci-sanitize.sh"
"./scripts/ci-fuzz.sh"
