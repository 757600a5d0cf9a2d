#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with sanitizers) and runs each for
# the given number of seconds (default 60), starting from the committed
# corpus in tests/fuzz/corpus and adding what it finds in build/fuzz/corpus.
# For a long run: scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
IFS=";" read -r -a targets < build/fuzz/fuzz_targets.txt
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  log=build/fuzz/$target.log
  if ! build/fuzz/tests/fuzz/$target -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/ "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target found a fault; the input is in build/fuzz/ (crash-*)"
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$log" || true
done
