#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite: unit, golden-picture,
# window-thread and end-to-end tests (in Xvfb), the Debian package (built, linted, installed, run and
# purged), the same tests under ASan+UBSan and TSan with the program itself under LeakSanitizer, a
# bounded run of the display layer's fuzz target, then the page's browser tests in chromium, Firefox
# and WebKit.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
install_deps --tests
jobs=$(nproc)
fuzz_seconds=${TP_FUZZ_SECONDS:-60}

step() { printf '\n=== %s\n' "$*"; }

step "Release build and the whole suite"
configure build -DCMAKE_BUILD_TYPE=Release -DTP_BUILD_TESTS=ON -DTP_BUILD_BENCH=ON
build build
ctest --test-dir build --output-on-failure -j "$jobs"

step "Debian package: build, lintian, validators, install, run in Xvfb, purge"
tests/package/check_package.sh

step "AddressSanitizer + UndefinedBehaviorSanitizer: unit, golden and headless tests"
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=address,undefined -DTP_BUILD_BENCH=OFF
build build-asan
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(e2e|install)\.'
# The program itself under LeakSanitizer against a real display, and with none: exit statuses 0 and
# 1 and no leak report (third-party leaks at exit are suppressed, see tests/lsan.supp).
x_session
ASAN_OPTIONS=detect_leaks=1 build-asan/tabelul-periodic 2>build-asan/leaks.txt &
pid=$!
window_of "$pid" >/dev/null && xdotool key q
wait "$pid" || { cat build-asan/leaks.txt; echo "ASan run of the program against Xvfb failed"; exit 1; }
stop_x
status=0
DISPLAY=:4095 ASAN_OPTIONS=detect_leaks=1 build-asan/tabelul-periodic 2>build-asan/leaks.txt || status=$?
[ "$status" -eq 1 ] && ! grep -q LeakSanitizer build-asan/leaks.txt ||
  { cat build-asan/leaks.txt; echo "ASan run without a display: status $status"; exit 1; }

step "ThreadSanitizer: display, input, window-thread and control-flow tests"
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=thread -DTP_BUILD_BENCH=OFF
build build-tsan
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^(display|screens)\.'

step "Fuzzing the display layer for ${fuzz_seconds} s (libFuzzer, ASan, UBSan)"
CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DTP_FUZZ=ON -DTP_SANITIZE=address,undefined \
  -DTP_BUILD_BENCH=OFF
build build-fuzz display_fuzz
mkdir -p build-fuzz/corpus
build-fuzz/tests/fuzz/display_fuzz -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 build-fuzz/corpus 2>&1 | tail -n 12

step "The page in a browser: build and browser tests in chromium, Firefox and WebKit"
scripts/test-web.sh
