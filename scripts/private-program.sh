# Sourced by the screenshot scripts: builds the program and gives it private runtime and
# configuration folders, so that a copy already running for this user does not stop the
# start as a second instance, and no stored settings of the user are read or written.
# Sets PROGRAM (the built program) and SCRATCH (a temporary folder removed on exit).
BUILD_DIR="${BUILD_DIR:-build}"
"./scripts/build.sh" --target morvelan
PROGRAM="$(pwd)/$BUILD_DIR/src/morvelan"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/runtime" "$SCRATCH/config"
chmod 700 "$SCRATCH/runtime"
export XDG_RUNTIME_DIR="$SCRATCH/runtime" XDG_CONFIG_HOME="$SCRATCH/config"
