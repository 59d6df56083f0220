#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the tree is exactly what it should be:
# the program, its desktop entry, AppStream metadata, the manual pages in English and Romanian and
# the SVG icon (and the PNG icons, when the build renders them), each of them valid.
# check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install check: $*" >&2; exit 1; }
expected=(
  bin/tabelul-periodic
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man6/tabelul-periodic.6
  share/man/ro/man6/tabelul-periodic.6
  share/icons/hicolor/scalable/apps/tabelul-periodic.svg
)
if grep -qx 'TP_INSTALL_PNG_ICONS:BOOL=ON' "$build/CMakeCache.txt"; then
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/tabelul-periodic.png")
  done
fi
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
differences=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed")) ||
  fail $'the installed files are not the expected ones (< missing, > unexpected):\n'"$differences"

# The installed program is the built one, and it needs nothing else from the tree.
cmp -s "$prefix/bin/tabelul-periodic" "$build/tabelul-periodic" || fail "the installed program differs from the built one"
bash "$(dirname "$0")/check_files.sh" "$prefix" "$id"
echo "install tree complete"
