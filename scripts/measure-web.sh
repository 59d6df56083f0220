#!/usr/bin/env bash
# Measures the page against the browser budgets (tests/web/measure.js): first picture from disk in
# fresh headless chromium and Firefox (and WebKit when the browser tests' engine layer is there), CPU
# while the table waits, frame period on the element screen, page size; then Lighthouse's and
# axe-core's audits (tests/web/audit/).
# scripts/measure-web.sh [--write]   (--write also records the table in docs/performance.md)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
# Debian's browsers; puppeteer-core never downloads one.
scripts/install-deps.sh chromium firefox-esr
command -v npm >/dev/null || scripts/install-deps.sh npm
cd tests/web
# Installs the pinned packages again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.tp-installed-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tp-installed-lock
fi
status=0
node measure.js "$@" || status=$?
# The audits: Lighthouse and axe-core, from a package folder of their own (Lighthouse is large).
cd audit
if ! cmp -s package-lock.json node_modules/.tp-installed-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tp-installed-lock
fi
echo
node audit.mjs "$@" || status=$?
exit $status
