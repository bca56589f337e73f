#!/usr/bin/env bash
# Builds the fuzz preset and runs its three targets at once, each for a bounded time, seeded from
# the game's content and the scenarios:
#   content    scene and template files through the content loader
#   tiled_map  map files through the map reader
#   scenario   scenario scripts through the runner's compiler
# Prints one line per target with its executions, and fails when any target finds anything (a
# crash, a sanitizer report, a leak, a slow input, running out of memory); the input that did it
# is kept under build/fuzz/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]   seconds per target (default FUZZ_SECONDS, else 60)
#   FUZZ_JOBS                   build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-60}}
jobs=${FUZZ_JOBS:-$(nproc)}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

dir=build/fuzz/fuzz
targets=(content tiled_map scenario)
rm -rf "$dir/findings" "$dir/logs"
mkdir -p "$dir/findings" "$dir/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
declare -A pids
for t in "${targets[@]}"; do
  # A corpus of its own per target (what the runs found so far), then the seeds, read only.
  mkdir -p "$dir/corpus/$t"
  "$dir/${t}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -print_final_stats=1 -dict="fuzz/$t.dict" -artifact_prefix="$dir/findings/$t-" \
    "$dir/corpus/$t" "$dir/seeds/$t" >"$dir/logs/$t.log" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  rc=0
  wait "${pids[$t]}" || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log")
  found=$(find "$dir/findings" -name "$t-*" | wc -l)
  if ((rc == 0 && found == 0)); then
    echo "fuzz $t: ${execs:-0} executions in ${seconds} s, nothing found"
  else
    echo "fuzz $t: FOUND after ${execs:-?} executions (exit $rc; $dir/logs/$t.log," \
         "inputs $dir/findings/$t-*)"
    status=1
  fi
done
exit $status
