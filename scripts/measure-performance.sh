#!/usr/bin/env bash
# Measures the program against the speed and memory budgets: the benchmarks (medians of 9 runs) and
# the real-window figures (start to window shown, frame period on the element screen against a bare
# 4 ms sleep, also under a flood of pointer motions, resident memory, CPU on each screen), side by
# side with gperiodic, the lightest peer, in the same X session and alternating runs. Prints one table.
# scripts/measure-performance.sh [--write]   (--write also records the table in docs/performance.md)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
release_build tabelul-periodic tp_bench start-time xflood
install_deps gperiodic
peer=/usr/bin/gperiodic
work=$(mktemp -d)
trap 'stop_x; rm -rf "$work"' EXIT

build/bench/tp_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/bench.json" 2>/dev/null

start_x
tick=$(getconf CLK_TCK)

# Start to window shown, ten times each, the program and the peer in turn.
: >"$work/start.txt"
: >"$work/peer-start.txt"
for _ in $(seq 10); do
  read -r pid ms < <(build/tools/start-time build/tabelul-periodic)
  echo "$ms" >>"$work/start.txt"
  window=$(window_of "$pid")
  xdotool key q >/dev/null 2>&1 || kill "$pid"
  wait "$pid" 2>/dev/null || true
  read -r pid ms < <(build/tools/start-time "$peer")
  echo "$ms" >>"$work/peer-start.txt"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# The peer at rest: resident memory and CPU over 5 s with its window shown.
"$peer" &
pid=$!
window_of "$pid" >/dev/null
sleep 1
p0=$(cpu_of "$pid"); sleep 5; p1=$(cpu_of "$pid")
peer_rss=$(rss_of "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true

# A bare 4 ms sleep on this machine now, for the frame period to be judged against.
bare=$(python3 -c 'import time
t = time.perf_counter()
for _ in range(1000): time.sleep(0.004)
print((time.perf_counter() - t))')

# One run for the screens: 5 s on the table, 5 s on the element screen of element 118 (the most
# electrons), then the frame period under 50,000 pointer motions.
build/tabelul-periodic &
pid=$!
window=$(window_of "$pid")
sleep 1
c0=$(cpu_of "$pid"); sleep 5; c1=$(cpu_of "$pid")
table_rss=$(rss_of "$pid")
click "$window" 592 292 1   # the cell of element 118
sleep 1
c2=$(cpu_of "$pid"); s2=$(switches_of "$pid"); t2=$(date +%s.%N)
sleep 5
c3=$(cpu_of "$pid"); s3=$(switches_of "$pid"); t3=$(date +%s.%N)
element_rss=$(rss_of "$pid")
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
s4=$(switches_of "$pid"); t4=$(date +%s.%N)
build/tests/e2e/xflood 50000 0 "$wx" "$wy" 640 480
s5=$(switches_of "$pid"); t5=$(date +%s.%N)
xdotool key q >/dev/null 2>&1 || kill "$pid"
wait "$pid" 2>/dev/null || true

# At 200 % (Xft.dpi 192) on a screen that holds the 1280 x 960 window: the element screen of 118
# drawn at the screen's resolution, its frame period and resident memory.
stop_x
start_x 1920x1200x24
echo "Xft.dpi: 192" | xrdb -merge
build/tabelul-periodic &
pid=$!
window=$(window_of "$pid")
sleep 1
click "$window" 1185 585 1   # the cell of element 118, drawn twice as large
sleep 1
h0=$(switches_of "$pid"); ht0=$(date +%s.%N)
sleep 5
h1=$(switches_of "$pid"); ht1=$(date +%s.%N)
hidpi_rss=$(rss_of "$pid")
hidpi_width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
xdotool key q >/dev/null 2>&1 || kill "$pid"
wait "$pid" 2>/dev/null || true

python3 - "$work" "$tick" "$c0" "$c1" "$c2" "$c3" "$s2" "$s3" "$t2" "$t3" "$s4" "$s5" "$t4" "$t5" \
  "$table_rss" "$element_rss" "$p0" "$p1" "$peer_rss" "$bare" "$h0" "$h1" "$ht0" "$ht1" "$hidpi_rss" \
  "$hidpi_width" "${1:-}" <<'PY'
import json, statistics, sys, datetime, os
(work, tick, c0, c1, c2, c3, s2, s3, t2, t3, s4, s5, t4, t5, table_rss, element_rss, p0, p1, peer_rss, bare,
 h0, h1, ht0, ht1, hidpi_rss, hidpi_width, write) = sys.argv[1:]
tick = float(tick)
bench = {b["run_name"]: b for b in json.load(open(f"{work}/bench.json"))["benchmarks"]
         if b.get("aggregate_name") == "median"}
def ns(name):
    b = bench[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
    return b["real_time"] * scale
start = statistics.median(float(l) for l in open(f"{work}/start.txt"))
peer_start = statistics.median(float(l) for l in open(f"{work}/peer-start.txt"))
bare_ms = float(bare)  # seconds for 1000 sleeps = milliseconds for one
table_cpu = (float(c1) - float(c0)) / tick / 5 * 100
peer_cpu = (float(p1) - float(p0)) / tick / 5 * 100
period = (float(t3) - float(t2)) / max(1, int(s3) - int(s2)) * 1000
flood_period = (float(t5) - float(t4)) / max(1, int(s5) - int(s4)) * 1000
hidpi_period = (float(ht1) - float(ht0)) / max(1, int(h1) - int(h0)) * 1000
rows = [
    ("one poll, GetMouseButtons", f"{ns('BM_GetMouseButtons'):.1f} ns", "under 50 ns", ns('BM_GetMouseButtons') < 50),
    ("one poll, KeyPressed", f"{ns('BM_KeyPressed'):.1f} ns", "under 50 ns", ns('BM_KeyPressed') < 50),
    ("ClearDevice", f"{ns('BM_ClearDevice')/1e3:.1f} µs", "", None),
    ("118 circles of radius 2", f"{ns('BM_118SmallCircles')/1e3:.1f} µs", "", None),
    ("one 73-character OutTextXY", f"{ns('BM_OutText73')/1e3:.1f} µs", "", None),
    ("element-screen frame, Z = 118, drawing only", f"{ns('BM_ElementFrame118')/1e3:.1f} µs", "under 150 µs", ns('BM_ElementFrame118') < 150e3),
    ("present of a page (copy and palette conversion)", f"{ns('BM_PresentPage')/1e6:.3f} ms", "under 0.5 ms", ns('BM_PresentPage') < 0.5e6),
    ("whole table screen", f"{ns('BM_TableScreen')/1e6:.2f} ms", "under 5 ms", ns('BM_TableScreen') < 5e6),
    ("a poll woken from rest by a key (record to return)", f"{ns('BM_WakeFromRest/iterations:200/manual_time')/1e3:.0f} µs",
     "under 2 ms", ns('BM_WakeFromRest/iterations:200/manual_time') < 2e6),
    ("start to window shown (median of 10)", f"{start:.1f} ms", "", None),
    ("gperiodic, start to window shown (median of 10, alternating)", f"{peer_start:.1f} ms", "", None),
    ("start, ratio to gperiodic", f"{start / peer_start:.2f}", "at most 0.5", start / peer_start <= 0.5),
    ("resident memory, element screen", f"{int(element_rss)/1024:.1f} MB", "under 15 MB", int(element_rss) < 15 * 1024),
    ("resident memory, table screen", f"{int(table_rss)/1024:.1f} MB", "", None),
    ("gperiodic, resident memory", f"{int(peer_rss)/1024:.1f} MB", "", None),
    ("resident memory (element screen), ratio to gperiodic", f"{int(element_rss) / int(peer_rss):.2f}",
     "at most 0.7", int(element_rss) / int(peer_rss) <= 0.7),
    ("bare 4 ms sleep on this machine (mean of 1000)", f"{bare_ms:.2f} ms", "", None),
    ("frame period, element screen, real window", f"{period:.2f} ms", "at most 1.05 x the bare sleep",
     period <= 1.05 * bare_ms),
    ("frame period under 50,000 pointer motions", f"{flood_period:.2f} ms", "", None),
    ("CPU, table screen waiting, over 5 s", f"{table_cpu:.1f} % of a core", "at most 1 %", table_cpu <= 1),
    ("gperiodic, CPU at rest, over 5 s", f"{peer_cpu:.1f} % of a core", "", None),
    ("CPU, element screen", f"{(float(c3)-float(c2))/tick/5*100:.0f} % of a core", "", None),
    ("present at 3 (1920 x 1440): replay and palette, element screen Z = 118",
     f"{ns('BM_ReplayElement118/300')/1e6:.2f} ms", "under 2 ms", ns('BM_ReplayElement118/300') < 2e6),
    ("present at 3 (1920 x 1440): replay and palette, table screen", f"{ns('BM_ReplayTable/300')/1e6:.2f} ms",
     "under 5 ms", ns('BM_ReplayTable/300') < 5e6),
    ("present at 2 (1280 x 960): replay and palette, element screen Z = 118",
     f"{ns('BM_ReplayElement118/200')/1e6:.2f} ms", "", None),
    (f"frame period, element screen at 200 % ({hidpi_width} px wide), real window", f"{hidpi_period:.2f} ms",
     "at most 1.05 x the bare sleep", hidpi_period <= 1.05 * bare_ms),
    ("resident memory, element screen at 200 %", f"{int(hidpi_rss)/1024:.1f} MB", "", None),
]
lines = ["| What | Measured (median) | Budget | |", "|---|---|---|---|"]
for what, value, budget, ok in rows:
    mark = "" if ok is None else ("met" if ok else "MISSED")
    lines.append(f"| {what} | {value} | {budget} | {mark} |")
table = "\n".join(lines)
print(table)
if write == "--write":
    head = (f"Measured on {datetime.date.today().isoformat()} on a machine with {os.cpu_count()} cores, "
            "Release build, in Xvfb with openbox.")
    doc = open("docs/performance.md").read() if os.path.exists("docs/performance.md") else ""
    marker = "<!-- table -->"
    if marker in doc:
        before, _, rest = doc.partition(marker)
        _, _, after = rest.partition(marker)
        doc = f"{before}{marker}\n{head}\n\n{table}\n{marker}{after}"
    else:
        doc = f"# Performance\n\n{marker}\n{head}\n\n{table}\n{marker}\n"
    open("docs/performance.md", "w").write(doc)
    print("\nwritten to docs/performance.md")
PY
