#!/usr/bin/env bash
# Makes the folder that the update server publishes as its update folder (the address the
# build was configured with, MORVELAN_UPDATE_BASE_URL): the new program, the version file
# and a minisign signature beside each. Each signature's trusted comment names the file and
# the version it is for ("timestamp:<seconds>", "file:<name>", "version:<version>",
# separated by tab characters); the program accepts a file only under that name and for
# the version the version file announces. Needs the minisign tool (Debian package
# minisign) and readelf (binutils), which reads the version record built into the program.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: scripts/make-update-folder.sh -s SECRET_KEY -m PROGRAM -v VERSION [options]

  -s, --secret-key FILE   minisign secret key that signs every file
  -m, --program FILE      the built program (e.g. build/src/morvelan)
  -v, --version TEXT      the new version, e.g. 2.2.1.2 (the program compares 7 characters);
                          it must be the FileVersion of the program's version record
  -n, --notes FILE        notes shown to the user below the version line
  -u, --updater FILE      the separate updater program, published as Updater.exe
  -p, --public-key FILE   minisign public key: every signature is checked with it afterwards
  -o, --out DIR           the folder to make (default: update); it must not exist yet
      --program-name NAME the program's name on the server (default: Selvokari.exe)
      --internal-name NAME  names the version file NAME + "version" (default: KQSelvokari)
TEXT
}

secret_key="" program="" version="" notes="" updater="" public_key="" out="update"
program_name="Selvokari.exe" internal_name="KQSelvokari"
while (($#)); do
  case "$1" in
    -s | --secret-key) secret_key="$2"; shift 2 ;;
    -m | --program) program="$2"; shift 2 ;;
    -v | --version) version="$2"; shift 2 ;;
    -n | --notes) notes="$2"; shift 2 ;;
    -u | --updater) updater="$2"; shift 2 ;;
    -p | --public-key) public_key="$2"; shift 2 ;;
    -o | --out) out="$2"; shift 2 ;;
    --program-name) program_name="$2"; shift 2 ;;
    --internal-name) internal_name="$2"; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "make-update-folder: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done

fail() { echo "make-update-folder: $*" >&2; exit 1; }
[ -n "$secret_key" ] && [ -n "$program" ] && [ -n "$version" ] || { usage >&2; exit 2; }
command -v minisign >/dev/null || fail "minisign is not installed (apt-get install minisign)"
[ -f "$secret_key" ] || fail "no secret key at $secret_key"
[ -f "$program" ] || fail "no program at $program"
[ -z "$notes" ] || [ -f "$notes" ] || fail "no notes file at $notes"
[ -z "$updater" ] || [ -f "$updater" ] || fail "no updater at $updater"
for text in "$version" "$program_name" "$internal_name"; do
  [[ "$text" != *[$'\n\r\t']* ]] || fail "\"$text\" must be one line without tabs"
done
[ -n "$program_name" ] && [ -n "$internal_name" ] || fail "the names on the server must not be empty"
command -v readelf >/dev/null || fail "readelf is not installed (apt-get install binutils)"

# The version record the build put into the program ("Key=Value" strings of its own section).
record="$(readelf -p .morvelan.version "$program" 2>/dev/null || true)"
[[ "$record" == *"Morvelan version record 1"* ]] || fail "$program carries no version record"
built_version="$(sed -n 's/^ *\[ *[0-9a-f]*\]  FileVersion=//p' <<<"$record")"
[ "$built_version" = "$version" ] ||
  fail "the program's version record says \"$built_version\", not \"$version\""
if [ "${#version}" -ne 7 ]; then
  echo "make-update-folder: note: the program compares the first 7 characters of the version file" \
    "with its own version text; \"$version\" has ${#version}" >&2
fi
[ ! -e "$out" ] || fail "$out exists already; give a new folder"

mkdir -p "$out"
version_file="$out/${internal_name}version"
{
  printf '%s\n' "$version"
  if [ -n "$notes" ]; then cat "$notes"; fi
} >"$version_file"
cp "$program" "$out/$program_name"
files=("$version_file" "$out/$program_name")
if [ -n "$updater" ]; then
  cp "$updater" "$out/Updater.exe"
  files+=("$out/Updater.exe")
fi
chmod 0644 "${files[@]}"

# Each signature names its file and the version (the key's password, if it has one, is
# asked for each file).
timestamp="$(date +%s)"
for f in "${files[@]}"; do
  minisign -S -s "$secret_key" -m "$f" \
    -t "timestamp:$timestamp"$'\t'"file:$(basename "$f")"$'\t'"version:$version"
done

if [ -n "$public_key" ]; then
  for f in "${files[@]}"; do
    minisign -V -q -p "$public_key" -m "$f" || fail "signature of $f does not verify"
  done
fi
echo "make-update-folder: $out is ready to publish:"
ls -l "$out"
