#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs its browser tests in every engine: chromium and
# Firefox headless through puppeteer-core, WebKit (WebKitGTK's MiniBrowser) through WebKitWebDriver
# and selenium-webdriver in an Xvfb of its own (tests/web/engines.js; node's test runner, npm
# packages at the versions pinned there). Debian's browsers only: nothing is downloaded. In every
# engine the page is also read by the real Orca (tests/web/orca.test.js under
# tests/orca/under-orca.sh): chromium and Firefox in a window of an Xvfb of their own, keys from
# xdotool; WebKit through its driver, as in the other tests.
# scripts/test-web.sh [ENGINE...]   (chromium, firefox, webkit; all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
source "$PWD/scripts/lib.sh"  # start_x, stop_x
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(chromium firefox webkit)

packages=(nodejs)
command -v npm >/dev/null || packages+=(npm)
orca=(xvfb openbox xdotool wmctrl dbus at-spi2-core orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
      libao4)
for engine in "${engines[@]}"; do
  case $engine in
    chromium) packages+=(chromium "${orca[@]}") ;;
    firefox) packages+=(firefox-esr "${orca[@]}") ;;
    webkit) packages+=(webkit2gtk-driver "${orca[@]}") ;;
    *) echo "unknown engine: $engine (chromium, firefox or webkit)" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh "${packages[@]}"
scripts/build-web.sh

cd tests/web
# Installs the pinned packages again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.tp-installed-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tp-installed-lock
fi

failed=()
for engine in "${engines[@]}"; do
  echo "--- browser tests in $engine"
  start=$SECONDS
  tests=(web.test.js access-engines.test.js engines.test.js)
  # The audit, size, zoom and gesture tests drive chromium's own protocol (its full accessibility
  # tree, device emulation, touch).
  [ "$engine" = chromium ] && tests+=(access.test.js sharp.test.js)
  TP_ENGINE=$engine node --test --test-concurrency=1 "${tests[@]}" || failed+=("$engine")
  if start_x 1280x1024x24; then
    TP_ENGINE=$engine ../orca/under-orca.sh node --test orca.test.js || failed+=("$engine with Orca")
  else
    failed+=("$engine with Orca")
  fi
  stop_x
  echo "--- $engine: $((SECONDS - start)) s"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "browser tests failed in: ${failed[*]}" >&2
  exit 1
fi
