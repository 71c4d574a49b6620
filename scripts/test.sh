#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-build}"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300)
"./scripts/ci-release.sh"
"./scripts/ci-package.sh"
"./scripts/ci-sanitize.sh"
"./scripts/ci-fuzz.sh"
