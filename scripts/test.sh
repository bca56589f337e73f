#!/usr/bin/env bash
# Builds the game twice (optimised; address and undefined-behaviour sanitizers) and runs the whole
# test suite on both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default asan
jobs=$(nproc)
status=0
ctest --preset default -j "$jobs" || status=1
ctest --preset asan -j "$jobs" || status=1
exit $status
