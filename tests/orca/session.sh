# What the end-to-end tests with the real Orca share (sourced by tests/e2e/orca_*test.sh, which set
# `program` and `pid`): run again under Orca in Xvfb when not yet there, checks that print "ok" or
# "FAIL" with what they got, and waits on what Orca speaks (its debug log, tests/orca/speech.py).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Runs the calling test again inside a session of its own (Xvfb, openbox, under-orca.sh) and ends
# with its status, unless it already runs there. under_orca SCRIPT PROGRAM
under_orca() {
  [ -n "${ORCA_LOG:-}" ] && return 0
  cd "$top"
  source scripts/lib.sh
  x_session
  local status=0
  tests/orca/under-orca.sh "$1" "$2" || status=$?
  exit "$status"
}

failures=0
check() {  # check WHAT COMMAND...: runs the command; its output says what was heard or why it failed
  local what=$1 said status=0
  shift
  said=$("$@" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    echo "ok   $what"
  else
    echo "FAIL $what; got:"
    sed 's/^/       /' <<<"$said"
    failures=$((failures + 1))
  fi
}
speech() { /usr/bin/python3 "$ORCA_SPEECH" "$@" "$ORCA_LOG"; }
mark() { speech --size; }
# Waits for utterances matching the patterns, in order, after the mark: hears MARK PATTERN...
hears() {
  local from=$1 args=()
  shift
  for pattern in "$@"; do args+=(--wait-all "$pattern"); done
  speech --from "$from" --timeout 20 "${args[@]}"
}
# Presses keys and checks that Orca then speaks the patterns: keyed KEYS WHAT PATTERN...
keyed() {
  local keys=$1 what=$2 from
  shift 2
  from=$(mark)
  xdotool key "$keys"
  check "$what" hears "$from" "$@"
}
alive() { kill -0 "$pid" 2>/dev/null || { echo "the program ended"; return 1; }; }
# A plain letter ends the program, with status 0; then what it wrote on stderr, and the status.
letter_ends() {
  xdotool key q
  local status=0
  for _ in $(seq 100); do alive >/dev/null || break; sleep 0.1; done
  wait "$pid" || status=$?
  check "a plain letter ends the program with status 0" test "$status" -eq 0
  if [ -s "$ORCA_LOG.program" ]; then echo "the program's stderr:"; cat "$ORCA_LOG.program"; fi
  [ "$failures" -eq 0 ]
}
