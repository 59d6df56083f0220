#!/usr/bin/env bash
# A flood of clicks, as a stuck auto-clicker or a bouncing button makes it: SECONDS of left and right
# clicks by turns over FE, as fast as the X server takes them (build/tests/e2e/xflood clicks), in a
# real window. Then a left click on H: how long after the flood's end the program shows H's screen,
# and its resident memory back on the table against its figure there before the flood.
# Budgets: the answer within 0.3 s, memory within 2 MB. Medians of RUNS runs.
# scripts/measure-flood.sh [SECONDS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${2:-3}
source scripts/lib.sh
release_build tabelul-periodic xflood
x_session

# Page points (cell centres): FE at column 8, row 4; H at column 1, row 1; cells 32 x 39 pixels.
fe_x=272 fe_y=175 h_x=48 h_y=58
# The lower band of the element screen, where its texts are and no electron of H goes.
band=640x120+0+360

band_sum() { import -window "$window" -crop "$band" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
now() { date +%s.%N; }

results=()
for run in $(seq "$runs"); do
  start_program
  sleep 1
  # H's screen once, to know its texts; then back to the table, at rest.
  click "$window" "$h_x" "$h_y" 1
  sleep 1
  h_band=$(band_sum)
  click "$window" 100 100 3
  sleep 1
  rest_rss=$(rss_of "$pid")
  read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')

  pairs=$(build/tests/e2e/xflood clicks "$seconds" $((wx + fe_x)) $((wy + fe_y)))
  flood_end=$(now)
  peak_rss=$(rss_of "$pid")
  xdotool mousemove --window "$window" "$h_x" "$h_y" mousedown 1 mouseup 1
  answer=""
  for _ in $(seq 600); do
    if [ "$(band_sum)" = "$h_band" ]; then answer=$(awk -v a="$flood_end" -v b="$(now)" 'BEGIN {print b - a}'); break; fi
    sleep 0.02
  done
  [ -z "$answer" ] && answer=inf
  click "$window" 100 100 3
  sleep 1
  after_rss=$(rss_of "$pid")
  echo "run $run: $pairs pairs in ${seconds} s; H shown ${answer} s after the flood; resident memory ${rest_rss} kB at rest, ${peak_rss} kB at the flood's end, ${after_rss} kB after"
  results+=("$answer $rest_rss $peak_rss $after_rss $pairs")
  xdotool key q >/dev/null 2>&1 || kill "$pid"
  wait "$pid" 2>/dev/null || true
done

printf '%s\n' "${results[@]}" | python3 -c '
import statistics, sys
rows = [line.split() for line in sys.stdin if line.strip()]
answer = statistics.median(float(r[0]) for r in rows)
grown = statistics.median((int(r[3]) - int(r[1])) / 1024 for r in rows)
peak = statistics.median((int(r[2]) - int(r[1])) / 1024 for r in rows)
rate = statistics.median(int(r[4]) for r in rows) / float(sys.argv[1])
print(f"medians of {len(rows)} runs: {rate:.0f} left/right pairs a second; H shown {answer:.2f} s after the flood "
      f"(budget 0.3 s); memory {peak:+.1f} MB at the flood end, {grown:+.1f} MB after (budget 2 MB)")
sys.exit(0 if answer <= 0.3 and grown <= 2 else 1)
' "$seconds"
