#!/usr/bin/env bash
# CI stage: installs the Release build into a temporary prefix and checks the installed
# tree (desktop entry, AppStream record, icons, manual, manual pages), then builds the
# Debian package, checks its contents and fields, runs lintian on it (hardening included), and
# runs the test that unpacks and starts it.
# Expects a build folder with the tests (BUILD_DIR, default build; CI gives the sanitizer
# build) to be built, for the test.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
BUILD_DIR="${BUILD_DIR:-build}"
RELEASE_DIR="${RELEASE_BUILD_DIR:-build-release}"
APP_ID=de.morvelan.Selvokari

deb="$(./scripts/package.sh | tail -n 1)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

fail() {
  echo "ci-package: $*" >&2
  exit 1
}
need() { [ -e "$1" ] || fail "missing: ${1#"$stage"}"; }

# The installed tree.
cmake --install "$RELEASE_DIR" --prefix "$stage/usr" >/dev/null
desktop="$stage/usr/share/applications/$APP_ID.desktop"
metainfo="$stage/usr/share/metainfo/$APP_ID.metainfo.xml"
need "$desktop"
need "$metainfo"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
exec_name="$(sed -n 's/^Exec=//p' "$desktop")"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
launchable="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
binary="$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")"
[ "$launchable" = "$APP_ID.desktop" ] || fail "metainfo launches '$launchable'"
need "$stage/usr/bin/$exec_name"
need "$stage/usr/bin/$binary"
[ -x "$stage/usr/bin/$exec_name" ] || fail "$exec_name is not executable"
need "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg"
for size in 16 24 32 48 64 128 256; do
  png="$stage/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  need "$png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size px"
done
manual="$stage/usr/share/doc/morvelan/handbuch"
need "$manual/index.html"
# Every picture the manual shows is installed with it.
for picture in $(grep -o 'src="[^"]*"' "$manual/index.html" | sed 's/src="\(.*\)"/\1/'); do
  need "$manual/$picture"
done
# The screenshots the AppStream record names are pictures of the manual.
for shot in $(sed -n 's:.*<image type="source">.*/handbuch/\(.*\)</image>.*:\1:p' "$metainfo"); do
  need "$manual/$shot"
done
# The manual pages read without a complaint from man.
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  need "$page"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns about ${page#"$stage"}: $warnings"
done
# The package's changelog names the version being built.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$RELEASE_DIR/CMakeCache.txt")"
logged="$(dpkg-parsechangelog -l data/changelog -S Version)"
[ "$logged" = "$version" ] || fail "data/changelog names $logged, the project is $version"
# One home page everywhere: the AppStream record, the package and the copyright file use the
# address the program was built with.
homepage="$(sed -n 's/^MORVELAN_HOMEPAGE_URL:STRING=//p' "$RELEASE_DIR/CMakeCache.txt")"
homepage="${homepage%/}/"
grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" ||
  fail "metainfo home page is not $homepage"
grep -qxF "Source: $homepage" "$stage/usr/share/doc/morvelan/copyright" ||
  fail "copyright file's Source is not $homepage"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "metainfo lacks the project licence"

# The package: its contents and its fields.
need "$deb"
contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for path in ./usr/bin/morvelan "./usr/share/applications/$APP_ID.desktop" \
  "./usr/share/metainfo/$APP_ID.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
  "./usr/share/icons/hicolor/16x16/apps/$APP_ID.png" \
  "./usr/share/icons/hicolor/256x256/apps/$APP_ID.png" \
  ./usr/share/doc/morvelan/handbuch/index.html ./usr/share/doc/morvelan/copyright \
  ./usr/share/doc/morvelan/changelog.gz ./usr/share/man/man1/morvelan.1.gz; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
if grep -q -e '^\./usr/local/' -e '/build' <<<"$contents"; then
  fail "package holds paths outside /usr: $(grep -e '^\./usr/local/' -e '/build' <<<"$contents")"
fi
# The command line, its manual page and its bash completion.
for path in ./usr/bin/morvelan-cli ./usr/share/man/man1/morvelan-cli.1.gz \
  ./usr/share/bash-completion/completions/morvelan-cli; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
info="$(dpkg-deb -I "$deb")"
for field in "Package: morvelan" "Architecture: $(dpkg --print-architecture)" "Maintainer: " \
  "Description: " "Section: utils"; do
  grep -q "^ $field" <<<"$info" || fail "package fields lack '$field'"
done
# dpkg-shlibdeps found the libraries the program links.
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
for library in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# Qt's German texts for its standard dialogs come with the package; the manual's opener is
# recommended.
grep -qw qt6-translations-l10n <<<"$depends" || fail "Depends lacks qt6-translations-l10n"
grep -q "^ Recommends: .*xdg-utils" <<<"$info" || fail "Recommends lacks xdg-utils"
grep -qxF " Homepage: $homepage" <<<"$info" || fail "package Homepage is not $homepage"

# What a distribution's checker says: no error and no warning; the tags we keep on purpose
# would be overridden with their reasons in an override file installed with the package.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" ||
  fail "lintian reports errors or warnings on $(basename "$deb")"
# Built with the distribution's hardening flags and stripped as Debian strips: lintian names
# no hardening tag and no needless section, not even as information.
if tags="$(lintian -I --fail-on none --tag-display-limit 0 "$deb" |
  grep -e 'hardening-' -e 'binary-has-unneeded-section')"; then
  fail "lintian finds the programs not hardened or not stripped: $tags"
fi

# The unpacked package, started.
MORVELAN_DEB="$deb" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$BUILD_DIR/tests/package_tests" --gtest_brief=1

echo "ci-package: installed tree and $(basename "$deb") checked in $((SECONDS - started)) s"
