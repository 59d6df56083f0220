#!/usr/bin/env bash
# The Debian package from end to end: builds it with scripts/package.sh; lintian finds no error; it
# holds exactly the expected files, and they pass their validators. Then, as root: installs it with
# apt-get, starts the installed program in Xvfb, ends it with a key (exit status 0), purges it and
# checks that none of its files is left.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "package check: $*" >&2; exit 1; }
work=$(mktemp -d)
source scripts/lib.sh
trap 'stop_x; rm -rf "$work"' EXIT

scripts/package.sh >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the package did not build"; }
shopt -s nullglob
debs=(dist/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "dist/ holds ${#debs[@]} packages, not one"
deb=${debs[0]}
echo "built $deb"

# Errors fail; warnings and notes are shown for review.
lintian --fail-on error --info "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian found errors"

id=$(sed -n 's/^set(TP_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
expected=(
  usr/bin/tabelul-periodic
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/man/man6/tabelul-periodic.6.gz
  usr/share/man/ro/man6/tabelul-periodic.6.gz
  usr/share/icons/hicolor/scalable/apps/tabelul-periodic.svg
  usr/share/doc/tabelul-periodic/copyright
  usr/share/doc/tabelul-periodic/changelog.gz
)
for size in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/tabelul-periodic.png"); done
dpkg-deb -x "$deb" "$work/root"
contents=$(cd "$work/root" && find . ! -type d | sed 's|^\./||' | sort)
differences=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$contents")) ||
  fail $'the package does not hold the expected files (< missing, > unexpected):\n'"$differences"
bash tests/install/check_files.sh "$work/root/usr" "$id"
# SDL is loaded by the program, never linked: the package names it itself.
! readelf -d "$work/root/usr/bin/tabelul-periodic" | grep -q 'NEEDED.*SDL' || fail "the program links SDL"
grep -q '^Recommends: .*libsdl2-2.0-0' <(dpkg-deb -f "$deb") || fail "Recommends lacks SDL, which serves Wayland"

if [ "$(id -u)" -ne 0 ]; then
  echo "package check: SKIPPED installing, running and purging the package: that needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' tabelul-periodic 2>/dev/null | grep -q 'installed'; then
  fail "tabelul-periodic is already installed; remove it first, this check purges it at the end"
fi

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get could not install the package"; }
mapfile -t owned < <(dpkg -L tabelul-periodic)

start_x
/usr/bin/tabelul-periodic &
pid=$!
window=$(window_of "$pid") || fail "the installed program showed no window"
caption=$(xdotool getwindowname "$window")
[ "$caption" = "TABELUL PERIODIC AL LUI MENDELEEV" ] || fail "the window's caption is '$caption'"
xdotool windowactivate --sync "$window" key q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "a key did not end the program within 5 s"; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
stop_x

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq tabelul-periodic >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get could not purge the package"; }
# Files must be gone; a directory may stay only when another package owns it or it holds others' files.
left=()
for path in "${owned[@]}"; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ] || left+=("$path")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "package check passed: built, linted, installed, run, purged"
