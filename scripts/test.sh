#!/usr/bin/env bash
# Checks the formatting, builds the game four ways and runs the tests on each, then fuzzes:
#   default  optimised with debug information: every test
#   release  -O3, as the benchmarks are measured (optimiser-only warnings): every test
#   asan     address and undefined-behaviour sanitizers: every test
#   tsan     clang with the thread sanitizer: the save store's tests (it has a writer thread)
#   fuzz     the content loader, the map reader and the scenario compiler (scripts/fuzz.sh)
# Every preset treats warnings as errors. The last line adds up the tests of every preset.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default release asan tsan
jobs=$(nproc)
status=0
passed=0
failed=0
scripts/check-format.sh || status=1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for preset in default release asan tsan; do
  echo "== ctest --preset $preset"
  ctest --preset "$preset" -j "$jobs" | tee "$log" || status=1
  # "100% tests passed, 0 tests failed out of 484"
  if summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log"); then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    status=1
  fi
done
scripts/fuzz.sh || status=1
((failed == 0)) || status=1
echo "tests: $passed passed, $failed failed"
exit $status
