#!/usr/bin/env bash
# Start against the floor, in one X session without a window manager (so the window mapped is the
# client's own): exec to the first picture on the screen (build/tools/start-time --drawn: the first
# moment a pixel of the window is not black) for the program and for a bare Xlib window that maps an
# empty white one (build/tools/bare-window), RUNS alternating runs of each; then the program's
# resident memory on the table at 96 dpi after a rest, and the shared libraries its start maps.
# Budgets: start within 1.5 x the bare window; memory at most 6 MB. Medians.
# scripts/measure-start.sh [RUNS]; PROGRAM=path measures another build of the program the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
source scripts/lib.sh
release_build tabelul-periodic start-time bare-window
program=${PROGRAM:-build/tabelul-periodic}

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
x_pids+=($!)
trap stop_x EXIT
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number"
xrdb -merge <<<"Xft.dpi: 96"

ours=() bare=()
for _ in $(seq "$runs"); do
  read -r p ms < <(build/tools/start-time --drawn "$program")
  ours+=("$ms")
  kill "$p"; wait "$p" 2>/dev/null || true
  read -r p ms < <(build/tools/start-time --drawn build/tools/bare-window)
  bare+=("$ms")
  kill "$p"; wait "$p" 2>/dev/null || true
done

"$program" &
pid=$!
sleep 2
rss=$(rss_of "$pid")
libs=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
sdl=$(awk '$6 ~ /libSDL2/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)
kill "$pid"; wait "$pid" 2>/dev/null || true

python3 - "$rss" "$libs" "$sdl" "${ours[*]}" "${bare[*]}" <<'PY'
import statistics, sys
rss, libs, sdl, ours, bare = sys.argv[1:]
ours = statistics.median(float(v) for v in ours.split())
bare = statistics.median(float(v) for v in bare.split())
print(f"exec to first picture, medians of {len(sys.argv[4].split())}: ours {ours:.1f} ms, bare Xlib window {bare:.1f} ms,"
      f" ratio {ours / bare:.2f} (budget 1.5)")
print(f"resident memory on the table at 96 dpi: {int(rss) / 1024:.1f} MB (budget 6 MB);"
      f" {libs} shared libraries mapped, {sdl} of them SDL's")
sys.exit(0 if ours / bare <= 1.5 and int(rss) <= 6 * 1024 else 1)
PY
