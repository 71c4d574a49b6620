#!/usr/bin/env bash
# CI stage: builds the libFuzzer targets and runs each briefly from its committed seed
# corpus (FUZZ_SECONDS each, 20 by default). scripts/fuzz.sh runs one for longer.
set -euo pipefail
cd "$(dirname "$0")/.."
"./scripts/setup.sh"
seconds="${FUZZ_SECONDS:-20}"
start=$(date +%s)
for target in fuzz_rename_back fuzz_name_codec fuzz_build_new_name fuzz_duplicate_scan; do
  ./scripts/fuzz.sh "$target" "$seconds"
done
echo "ci-fuzz: $(($(date +%s) - start)) s"
