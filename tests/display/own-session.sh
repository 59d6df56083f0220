#!/bin/sh
# Runs a command in a session bus of its own and a runtime folder of its own: the accessibility bus
# launcher puts its socket there, or else in ~/.cache/at-spi, one path for every test running at once.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
XDG_RUNTIME_DIR=$dir dbus-run-session -- "$@"
