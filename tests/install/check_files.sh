#!/usr/bin/env bash
# Checks the desktop integration installed under a prefix (a cmake install tree, or /usr of the
# Debian package): the desktop entry and the AppStream metadata pass their validators and name the
# same application, the installed program and its icon; both manual pages render without a warning;
# every icon is a picture of its size. check_files.sh PREFIX APP_ID
set -euo pipefail
prefix=$1
id=$2
fail() { echo "installed files: $*" >&2; exit 1; }

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no AppStream metadata $metainfo"
desktop-file-validate "$desktop" || fail "invalid desktop entry"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail $'invalid AppStream metadata:\n'"$out"

grep -qx 'Categories=Education;Chemistry;' "$desktop" || fail "not in the Education menu"
exec_name=$(sed -n 's/^Exec=//p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name does not name the installed program"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ||
  fail "Icon=$icon_name does not name the installed SVG icon"
xml() { sed -n "s:.*<$1>\(.*\)</${1%% *}>.*:\1:p" "$metainfo"; }
[ "$(xml id)" = "$id" ] || fail "the AppStream id '$(xml id)' is not the desktop entry's '$id'"
[ "$(xml 'launchable type="desktop-id"')" = "$id.desktop" ] || fail "the AppStream launchable is not $id.desktop"
[ "$(xml binary)" = "$exec_name" ] || fail "the AppStream metadata does not provide $exec_name"

# PNG icons, when installed, are square pictures of the size their directory names.
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$icon_name".png; do
  [ -e "$png" ] || continue
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r signature < <(od -A n -t x1 -N 8 "$png" | tr -d ' ')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG picture"
  read -r width height < <(od -A n -t u4 --endian=big -j 16 -N 8 "$png")
  [ "${width}x$height" = "$size" ] || fail "$png is ${width}x$height, not $size"
done

# The manual pages, English and Romanian (UTF-8), plain or compressed, render without a warning.
for page in "$prefix"/share/man/man6/"$exec_name".6 "$prefix"/share/man/ro/man6/"$exec_name".6; do
  [ -f "$page" ] || page=$page.gz
  [ -f "$page" ] || fail "no manual page ${page%.gz}"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail $'the manual page '"$page"$' renders with warnings:\n'"$warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  grep -q -e 'EXIT STATUS' -e 'STARE DE IEȘIRE' <<<"$text" || fail "the manual page $page says nothing of the exit status"
done
echo "installed files valid"
