#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/build.sh" --target morvelan
exec "${BUILD_DIR:-build}/src/morvelan" "$@"
