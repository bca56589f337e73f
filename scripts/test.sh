#!/usr/bin/env bash
# Checks the formatting, builds the game four ways and runs the tests on each:
#   default  optimised with debug information: every test
#   release  -O3, as the benchmarks are measured (optimiser-only warnings): every test
#   asan     address and undefined-behaviour sanitizers: every test
#   tsan     clang with the thread sanitizer: the save store's tests (it has a writer thread)
# Every preset treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default release asan tsan
jobs=$(nproc)
status=0
scripts/check-format.sh || status=1
for preset in default release asan tsan; do
  echo "== ctest --preset $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
scripts/fuzz.sh || status=1
exit $status
