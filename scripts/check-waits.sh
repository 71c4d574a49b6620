#!/usr/bin/env bash
# Fails, naming the lines, when a test waits with the toolkit's QTRY_ macros: under
# GoogleTest they let a test pass whose condition never came true. Tests wait with
# ASSERT_EVENTUALLY (tests/support/ui/eventually.h) instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if hits=$(git grep -n -E '\bQTRY_[A-Z_]+\(' -- tests fuzz bench); then
  echo "check-waits: QTRY_ lets a failed wait pass under GoogleTest; use ASSERT_EVENTUALLY:" >&2
  echo "$hits" >&2
  exit 1
fi
