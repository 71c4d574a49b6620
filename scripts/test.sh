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
# Each stage says how long it took, so that the whole stays well within CI's 30 minutes.
stage() {
  local started=$SECONDS
  "$@"
  echo "test.sh: $1 took $((SECONDS - started)) s (total $SECONDS s)"
}
"./scripts/check-format.sh"
"./scripts/check-rooms.sh"
"./scripts/check-waits.sh"
stage env -C "$BUILD_DIR" QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
stage "./scripts/ci-release.sh"
stage "./scripts/ci-package.sh"
stage "./scripts/ci-sanitize.sh"
stage "./scripts/ci-fuzz.sh"
