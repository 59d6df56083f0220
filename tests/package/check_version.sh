#!/usr/bin/env bash
# The version is CMake's project version; the Debian changelog, the AppStream release and the manual
# pages must name the same one. check_version.sh SOURCE_DIR
set -euo pipefail
src=${1:-.}
fail() { echo "version check: $*" >&2; exit 1; }

version=$(sed -n 's/^project(tabelul_periodic VERSION \([^ ]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no VERSION in the project() line of CMakeLists.txt"
changelog=$(sed -n '1s/^tabelul-periodic (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[ "$changelog" = "$version" ] || fail "debian/changelog is at '$changelog', CMake at '$version'"
release=$(grep -o -m 1 '<release version="[^"]*"' "$src"/share/*.metainfo.xml | cut -d '"' -f 2)
[ "$release" = "$version" ] || fail "the newest AppStream release is '$release', CMake is at '$version'"
for page in "$src"/share/tabelul-periodic.6 "$src"/share/tabelul-periodic.ro.6; do
  grep -q "^\.TH .* \"tabelul-periodic $version\" " "$page" || fail "$(basename "$page") does not name version $version"
done
echo "version $version everywhere"
