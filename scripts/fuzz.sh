#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with sanitizers) and runs each for
# the given number of seconds (default 60), starting from the committed
# corpus in tests/fuzz/corpus and adding what it finds in build/fuzz/corpus.
# For a long run: scripts/fuzz.sh 3600
#
# One line per target, and one for the whole; each target's full output is
# kept in build/fuzz/<target>.log.
#
# JOBS=n sets the parallel jobs of the build (default: the processors).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
seconds=${1:-60}
log=build/fuzz/build.log
mkdir -p build/fuzz
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  tail -n 30 "$log"
  printf '%-16s %s\n' "fuzzing" "the build failed; log: $log"
  exit 1
fi
IFS=";" read -r -a targets < build/fuzz/fuzz_targets.txt
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  log=build/fuzz/$target.log
  if ! "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/ "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    printf '%-16s %s\n' "fuzzing" "$target found a fault; the input is in build/fuzz/ (crash-*)"
    exit 1
  fi
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log")
  printf '  %-22s %s runs in %s s, no fault; log: %s\n' "$target" "${runs:-?}" "$seconds" "$log"
done
printf '%-16s %s\n' "fuzzing" "${#targets[@]} targets, ${seconds} s each: no fault found"
