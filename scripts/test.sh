#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Usage: scripts/test.sh                 everything CI runs: layout checks, then every test in
#                                        the sanitizer build, then the Release, package and
#                                        fuzz stages (the regular build folder, build/, is left
#                                        to scripts/build.sh and scripts/run.sh)
#        scripts/test.sh CTEST-ARGS...   the regular build, then only CTest with these
#                                        arguments, e.g. scripts/test.sh -R RenameBack
set -euo pipefail
cd "$(dirname "$0")/.."
if (($#)); then
  "./scripts/build.sh"
  cd "${BUILD_DIR:-build}"
  exec env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300 "$@"
fi
"./scripts/setup.sh"
# Each stage says how long it took, so that the whole stays well within CI's 30 minutes.
stage() {
  local started=$SECONDS
  "$@"
  echo "test.sh: $* took $((SECONDS - started)) s (total $SECONDS s)"
}
"./scripts/check-format.sh"
"./scripts/check-rooms.sh"
"./scripts/check-waits.sh"
# Every test runs once, in the build with AddressSanitizer and UndefinedBehaviorSanitizer; a
# second full build without them would only double CI's time.
stage "./scripts/ci-sanitize.sh"
stage "./scripts/ci-release.sh"
stage env BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}" "./scripts/ci-package.sh"
stage "./scripts/ci-fuzz.sh"
