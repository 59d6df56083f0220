#!/usr/bin/env bash
# Takes the README's pictures of both screens from the real window: the table screen, and the element
# screen of iron. Re-run it whenever a screen changes: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
release_build tabelul-periodic
x_session
start_program
sleep 0.5
import -window "$window" docs/table-screen.png
click "$window" 272 175 1   # the cell of iron
sleep 0.7
import -window "$window" docs/element-screen.png
xdotool key q || true
wait "$pid"
echo "wrote docs/table-screen.png and docs/element-screen.png"
