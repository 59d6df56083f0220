#!/usr/bin/env bash
# Builds the program (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
program_build
exec build/tabelul-periodic
