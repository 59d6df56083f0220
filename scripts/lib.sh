# Functions the scripts share; source it from the project's top folder: source scripts/lib.sh
# Building: install_deps, configure, build, program_build, release_build. A real X server: start_x, stop_x,
# x_session, window_of, start_program, click. A running process: cpu_of, switches_of, rss_of.

# --- Building -------------------------------------------------------------------------------------

# Installs the Debian packages that building and running need, with --tests also what the tests and
# measurements need (or only the packages named), when they are missing: install_deps [--tests | PACKAGE...]
install_deps() { scripts/install-deps.sh "$@"; }

# Configures a build folder with Ninja: configure DIR [CMAKE ARGUMENTS...]
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# Builds targets (all when none is named) in a configured folder: build DIR [TARGETS...]
build() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

# The program alone, with only what building and running need installed: the Release build in
# build/, quietly. A build folder made here anew leaves the tests and benchmarks out (their
# libraries are the tests' packages); one configured before keeps its choice.
program_build() {
  install_deps
  local parts=()
  [ -f build/CMakeCache.txt ] || parts=(-DTP_BUILD_TESTS=OFF -DTP_BUILD_BENCH=OFF)
  configure build -DCMAKE_BUILD_TYPE=Release "${parts[@]}"
  build build tabelul-periodic >/dev/null
}

# The usual preamble of the tests and measurements: what they need installed, then the Release build
# in build/ (tests and benchmarks in) of the targets named (all when none), quietly:
# release_build [TARGETS...]
release_build() {
  install_deps --tests
  configure build -DCMAKE_BUILD_TYPE=Release -DTP_BUILD_TESTS=ON -DTP_BUILD_BENCH=ON
  build build "$@" >/dev/null
}

# --- A real X server ------------------------------------------------------------------------------
# start_x starts Xvfb on a free display with openbox (the end-to-end tests' configuration) and
# exports DISPLAY; stop_x ends both. start_x [WIDTHxHEIGHTxDEPTH]
x_pids=()

start_x() {
  local fifo number screen=${1:-1024x768x24}
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  x_pids+=($!)
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  openbox --sm-disable --config-file "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/openbox-rc.xml" >/dev/null 2>&1 &
  x_pids+=($!)
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "the window manager did not start" >&2
  return 1
}

stop_x() {
  local pid
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  x_pids=()
  unset DISPLAY  # what comes after must not talk to a server that is gone
}

# The program's window id, waiting up to 10 s for it to be shown.
window_of() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# Starts an X session that ends with the script.
x_session() {
  trap stop_x EXIT
  start_x "$@"
}

# Starts the built program in the background and waits for its window; sets pid and window.
start_program() {
  build/tabelul-periodic &
  pid=$!
  window=$(window_of "$pid")
}

# Left- or right-click at a point of the window: click WINDOW X Y BUTTON
click() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown "$4" sleep 0.08 mouseup "$4"
}

# --- A running process ----------------------------------------------------------------------------

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }                                   # clock ticks
switches_of() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/task/$1/status"; }  # main thread
rss_of() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }                               # kB
