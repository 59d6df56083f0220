#!/usr/bin/env bash
# End to end with the real Orca: a blind user's session with the built program, in Xvfb with
# openbox, real X input through xdotool, and what Orca speaks read from its debug log
# (tests/orca/under-orca.sh starts the session bus, speech-dispatcher and Orca).
#   tests/e2e/orca_test.sh PROGRAM
# Each check prints "ok" or "FAIL" with what Orca said; the status is 1 when any failed.
set -euo pipefail
program=$(realpath "${1:?usage: $0 PROGRAM}")
source "$(dirname "${BASH_SOURCE[0]}")/../orca/session.sh"
under_orca "$0" "$program"

# Start: Orca speaks the window and the element with the focus (H at first).
from=$(mark)
"$program" 2>"$ORCA_LOG.program" &
pid=$!
check "at start Orca speaks the window and an element" \
  hears "$from" '^TABELUL PERIODIC AL LUI MENDELEEV frame' '^HIDROGEN \(H\) push button'

# Orca's own keys are Orca's: where am I, flat review, its modifier with h (learn mode, left with
# Escape). They speak, and the program keeps running.
keyed KP_Enter "KP_Enter (where am I) speaks the element" 'HIDROGEN \(H\)'
keyed KP_Home "KP_Home (flat review, line before) speaks the heading" '^TABELUL PERIODIC AL ELEMENTELOR'
keyed KP_Up "KP_Up (flat review, this line) speaks it" '^TABELUL PERIODIC AL ELEMENTELOR'
keyed Insert+h "Insert+h enters learn mode" 'learn mode'
keyed Escape "Escape leaves learn mode" 'Exiting learn mode'
check "the program keeps running after Orca's keys" alive

# Mouse review: the pointer over FE speaks its name.
extents=$(/usr/bin/python3 "$top/tests/e2e/a11y_reader.py" tree | awk -F'\t' '$2 == "FIER (FE)" {print $7}')
IFS=, read -r fx fy fw fh <<<"$extents"
xdotool mousemove 0 0  # outside the window first: a pointer already there would not move
sleep 0.5
from=$(mark)
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2))
check "the pointer over FE speaks FIER" hears "$from" '^FIER \(FE\)'

# A click on FE opens its screen: Orca reads it, its nine texts in their order, the cryptic ones
# with what they mean.
from=$(mark)
xdotool mousedown 1 sleep 0.08 mouseup 1
check "a click on FE speaks the nine texts in order, with what they mean" hears "$from" '^landmark FIER \(FE\)$' \
  '^MODELUL OSCILATIEI NORULUI ELECTRONIC 1S2\+2S2\+2P6\+3S2\+3P6\+4S2\+3D6, configurația electronică +26 \+, 26 de protoni +30 N, 30 de neutroni DENUMIRE \(SIMBOL\): FIER +\(FE\) MASA ATOMICA: 55\.847 g/mol.* DENSITATE LA 20.C :7\.87 g/cmc STARE DE AGREGARE: solida DESCOPERIT DIN VECHIME ELECTRONI PE STRATURI: 2 8 14 2 0 0 0 *$'

# Mouse review names what is drawn under the pointer: the name line, not the heading that shares it.
line=$(/usr/bin/python3 "$top/tests/e2e/a11y_reader.py" tree | awk -F'\t' '$1 == "label" && $2 ~ /^DENUMIRE/ {print $7}')
IFS=, read -r lx ly lw lh <<<"$line"
from=$(mark)
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2))
check "the pointer over the name line speaks that line" hears "$from" '^DENUMIRE \(SIMBOL\)'

# The way back where it is: flat review's top left is "Înapoi la tabel", and Orca's click on it
# (KP_Divide) goes back to the table, which stays (a late click there opens nothing).
keyed Insert+KP_Home "flat review's top left is the way back" 'Înapoi la tabel'
keyed KP_Divide "KP_Divide on it goes back" '^FIER \(FE\) push button'
from=$(mark)
xdotool sleep 2
check "and the table stays" bash -c "! /usr/bin/python3 '$ORCA_SPEECH' --from '$from' '$ORCA_LOG' | grep -m1 landmark"
xdotool mousemove 0 0 sleep 0.3 mousemove $((fx + fw / 2)) $((fy + fh / 2))
from=$(mark)
xdotool click 1
check "FE opens again" hears "$from" '^landmark FIER \(FE\)$'

# A right click goes back: FIER is spoken again, soon (measured from the press, which the program
# acts on; the 0.3 s budget is measured on a quiet machine, this only guards against a regression).
# The click is below the table's cells: Orca takes an object that is under the pointer and already
# has the focus when it handles a press as the focus silently (as a click on a GTK button focuses
# it), and the program acts on the press, before Orca has handled it.
wid=$(xdotool search --pid "$pid" | head -n 1)
xdotool mousemove --window "$wid" 320 465
sleep 1
from=$(mark)
start=$(date +%H:%M:%S.%N)
xdotool mousedown 3
xdotool sleep 0.08 mouseup 3
check "a right click speaks FIER on the table" hears "$from" '^FIER \(FE\) push button'
spoken=$(speech --from "$from" --times | awk -F'\t' '$2 ~ /^FIER \(FE\) push button/ {print $1; exit}')
seconds() { awk -F: '{printf "%.6f", $1 * 3600 + $2 * 60 + $3}' <<<"$1"; }
took=$(awk -v a="$(seconds "$start")" -v b="$(seconds "$spoken")" 'BEGIN {printf "%.3f", b - a}')
echo "     the return was spoken $took s after the right button's press"
check "the return is spoken within 1 s" awk -v t="$took" 'BEGIN {exit !(t >= 0 && t < 1.0)}'

# A right click on the open element's own cell place, at a fast pace: the return is spoken every time.
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2))
from=$(mark)
xdotool click 1
hears "$from" '^landmark FIER \(FE\)$' >/dev/null || true
returns=0
for round in $(seq 20); do
  from=$(mark)
  xdotool sleep 0.3 click 3
  if hears "$from" '^FIER \(FE\) push button' >/dev/null; then returns=$((returns + 1)); fi
  from=$(mark)
  xdotool sleep 0.3 click 1
  hears "$from" '^landmark FIER \(FE\)$' >/dev/null || true
done
check "20 returns by a right click on the open element's cell, 20 spoken" test "$returns" -eq 20
echo "     spoken: $returns of 20"
xdotool click 3

# A plain letter still ends the program, with status 0.
letter_ends
