#!/usr/bin/env bash
# Resident memory of the program over round trips between the table and an element screen while an
# accessibility client listens to every event (as a screen reader does), by mouse and by the
# objects' actions: it must stay flat (within 1 MB) after the first round trips. Each figure is read
# after a rest of 20 s: atk-bridge holds every object it has sent a client for 15 s (its leases), so
# the objects of the last screens are still alive right after the trips.
#   scripts/measure-a11y-memory.sh [ROUND_TRIPS [mouse|actions]]   (500, both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
trips=${1:-500}
ways=${2:-mouse actions}
source scripts/lib.sh
if [ -z "${TP_IN_BUS:-}" ]; then
  release_build tabelul-periodic
  x_session
  status=0
  TP_IN_BUS=1 GSETTINGS_BACKEND=memory dbus-run-session -- "$0" "$trips" "$ways" || status=$?
  exit "$status"
fi
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
reader=tests/e2e/a11y_round_trips.py
build/tabelul-periodic &
pid=$!
window=$(window_of "$pid")
extents=""
for _ in $(seq 100); do
  extents=$(/usr/bin/python3 tests/e2e/a11y_reader.py tree 2>/dev/null | awk -F'\t' '$2 == "FIER (FE)" {print $5}')
  [ -n "$extents" ] && break
  sleep 0.1
done
IFS=, read -r fx fy fw fh <<<"$extents"
fe=($((fx + fw / 2)) $((fy + fh / 2)))  # FE's cell in the window
warm=20
status=0

# By mouse, with a client listening to everything.
if [[ $ways == *mouse* ]]; then
/usr/bin/python3 "$reader" listen 86400 >/dev/null &
listener=$!
sleep 2
trip() { click "$window" "${fe[0]}" "${fe[1]}" 1; sleep 0.2; click "$window" 100 100 3; sleep 0.2; }
for _ in $(seq "$warm"); do trip; done
sleep 20
before=$(rss_of "$pid")
for _ in $(seq "$trips"); do trip; done
sleep 20
after=$(rss_of "$pid")
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
echo "by mouse: $trips round trips after $warm: resident ${before} -> ${after} kB ($((after - before)) kB)"
[ $((after - before)) -le 1024 ] || { echo "FAIL: memory grew by more than 1 MB by mouse"; status=1; }
fi

# By actions (the client that acts also listens).
if [[ $ways == *actions* ]]; then
/usr/bin/python3 "$reader" actions "$warm" >/dev/null
sleep 20
before=$(rss_of "$pid")
done_trips=$(/usr/bin/python3 "$reader" actions "$trips")
sleep 20
after=$(rss_of "$pid")
echo "by actions: $done_trips round trips after $warm: resident ${before} -> ${after} kB ($((after - before)) kB)"
[ $((after - before)) -le 1024 ] || { echo "FAIL: memory grew by more than 1 MB by actions"; status=1; }
fi
xdotool key q
wait "$pid" || true
exit "$status"
