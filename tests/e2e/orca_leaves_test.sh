#!/usr/bin/env bash
# End to end with the real Orca: the screen reader leaves while one of its keys is held, and comes
# back. Orca turned off by the desktop's switch while KP_Enter is held, killed while Insert is held,
# and killed while it is still being asked about an Insert pressed (it hung, then crashed): the
# program keeps running; Orca started again speaks the program on the next focus; a
# letter afterwards still ends it with status 0.
#   tests/e2e/orca_leaves_test.sh PROGRAM
set -euo pipefail
program=$(realpath "${1:?usage: $0 PROGRAM}")
source "$(dirname "${BASH_SOURCE[0]}")/../orca/session.sh"
under_orca "$0" "$program"

# Waits until the log has a line matching the pattern after the mark (Orca's own record of a key).
logged() {
  local from=$1 pattern=$2
  for _ in $(seq 200); do
    tail -c +"$((from + 1))" "$ORCA_LOG" | grep -q -- "$pattern" && return 0
    sleep 0.1
  done
  echo "Orca did not log $pattern"
  return 1
}
orca_gone() {
  local orca
  orca=$(cat "$ORCA_PID_FILE")
  for _ in $(seq 300); do kill -0 "$orca" 2>/dev/null || return 0; sleep 0.1; done
  echo "Orca $orca still runs"
  return 1
}
# Holds a key past the auto-repeat's start while Orca goes, then lets it go; the program must stay.
held_while() {  # held_while KEY WAYS-TO-END-ORCA...
  local key=$1 from
  shift
  from=$(mark)
  xdotool keydown "$key"
  # Orca has answered once it has handled the press (its reply follows that line at once).
  check "Orca takes the press of $key" logged "$from" "^^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '$key'\|^^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: '$key'"
  xdotool sleep 0.2
  "$@"
  check "Orca is gone with $key held" orca_gone
  xdotool sleep 0.8 keyup "$key"  # repeats, then the release, with no listener
  xdotool sleep 0.5  # what the release could have added has been taken
  check "the program keeps running after $key's repeats and release" alive
}
# Orca hangs, a key of its own is pressed (the program asks Orca about it and waits), and Orca
# crashes before the program's deadline: the press was Orca's to answer, so it and its release add
# nothing.
crashed_while_asked() {
  local orca
  orca=$(cat "$ORCA_PID_FILE")
  kill -STOP "$orca"
  xdotool keydown Insert sleep 0.2
  kill -9 "$orca"
  check "Orca is gone with Insert held" orca_gone
  xdotool sleep 0.8 keyup Insert
  xdotool sleep 0.5
  check "the program keeps running after an Insert Orca was asked about when it crashed" alive
}
comes_back() {
  check "Orca starts again" "$ORCA_START"
  local from
  from=$(mark)
  xdotool mousemove 0 0 sleep 0.3 mousemove $((fx + fw / 2)) $((fy + fh / 2)) sleep 0.3 click 1
  check "Orca started again speaks the program on the next focus" hears "$from" '^landmark FIER \(FE\)'
  from=$(mark)
  xdotool click 3
  check "and the way back" hears "$from" '^FIER \(FE\) push button'
}

from=$(mark)
"$program" 2>"$ORCA_LOG.program" &
pid=$!
check "at start Orca speaks the window and an element" \
  hears "$from" '^TABELUL PERIODIC AL LUI MENDELEEV frame' '^HIDROGEN \(H\) push button'
extents=$(/usr/bin/python3 "$top/tests/e2e/a11y_reader.py" tree | awk -F'\t' '$2 == "FIER (FE)" {print $7}')
IFS=, read -r fx fy fw fh <<<"$extents"

held_while KP_Enter $ORCA_GSETTINGS set org.gnome.desktop.a11y.applications screen-reader-enabled false
$ORCA_GSETTINGS set org.gnome.desktop.a11y.applications screen-reader-enabled true
comes_back

held_while Insert kill -9 "$(cat "$ORCA_PID_FILE")"
comes_back

crashed_while_asked
comes_back

letter_ends
