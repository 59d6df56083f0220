#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs its browser tests in headless chromium
# (tests/web/, node's test runner with puppeteer-core at the version pinned there).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

# Debian's chromium is the browser; puppeteer-core never downloads one.
scripts/install-deps.sh chromium
command -v npm >/dev/null || scripts/install-deps.sh npm

cd tests/web
# Installs the pinned packages again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.tp-installed-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tp-installed-lock
fi
node --test --test-concurrency=1 web.test.js access.test.js
