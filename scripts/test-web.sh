#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs its browser tests in headless chromium
# (tests/web/, node's test runner with puppeteer-core at the version pinned there).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

# Debian's chromium is the browser; puppeteer-core never downloads one.
missing=()
for p in chromium npm; do
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cd tests/web
# Installs the pinned packages again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.tp-installed-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tp-installed-lock
fi
node --test --test-concurrency=1 web.test.js
