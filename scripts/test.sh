#!/usr/bin/env bash
# Installs what the build and the tests need (when it is missing), checks
# the style, builds and runs every test in the release build and in the
# sanitizer build, and gives each fuzz target a short run.
#
# It prints one line per phase and keeps the full output of each under
# build/logs/; the output of a failing test is shown in full. The last
# line sums the tests of all builds: "N passed, M failed", and ", K
# skipped" when any test was skipped. The exit
# status is 0 only when every phase succeeded.
#
# JOBS=n sets the parallel jobs of the builds and test runs (default: the
# presets' own).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}" || exit 1

LOGS=build/logs
mkdir -p "$LOGS"
PASSED=0
FAILED=0
SKIPPED=0
TROUBLE=0  # a phase that could not run its tests, or failed otherwise

# One phase's line: a fixed-width name, then what it found.
report() { printf '%-16s %s\n' "$1" "$2"; }

jobs_option() { [ -n "${JOBS:-}" ] && echo "-j $JOBS"; }

# The output that ctest kept for each failed test, cut to its first lines.
show_failed_output() {
  local build_dir=$1 name
  local failed_list=$build_dir/Testing/Temporary/LastTestsFailed.log
  [ -f "$failed_list" ] || return 0
  while IFS=: read -r _ name; do
    echo "---- $name"
    awk -v name="$name" '
      $0 ~ ("Testing: " name "$") { inside = 1; next }
      inside && /^Output:$/ { getline; output = 1; next }
      inside && /^<end of output>$/ { exit }
      output { print }' "$build_dir/Testing/Temporary/LastTest.log" | head -n 60
    echo
  done <"$failed_list"
}

# Configures, builds and tests one preset, adding its counts to the sums.
phase_tests() {
  local preset=$1 label=$2 log=$LOGS/$1.log start=$SECONDS
  # shellcheck disable=SC2046
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" $(jobs_option); } \
      >"$log" 2>&1; then
    report "$label" "the build failed; log: $log"
    tail -n 30 "$log"
    TROUBLE=1
    return
  fi
  # shellcheck disable=SC2046
  ctest --preset "$preset" $(jobs_option) >>"$log" 2>&1
  local summary total failed skipped passed
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    report "$label" "no test result; log: $log"
    tail -n 30 "$log"
    TROUBLE=1
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((total - failed - skipped))
  PASSED=$((PASSED + passed))
  FAILED=$((FAILED + failed))
  SKIPPED=$((SKIPPED + skipped))
  local line="$passed passed, $failed failed"
  [ "$skipped" -gt 0 ] && line+=", $skipped skipped"
  report "$label" "$line ($((SECONDS - start)) s); log: $log"
  if [ "$failed" -gt 0 ]; then show_failed_output "build/$preset"; fi
}

# Every C++ source in the project's one style (.clang-format).
phase_style() {
  local log=$LOGS/style.log
  if git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror >"$log" 2>&1; then
    report "style" "every source as .clang-format has it"
  else
    report "style" "sources differ from .clang-format; log: $log"
    head -n 20 "$log"
    TROUBLE=1
  fi
}

# The Windows programs: cross-built, their tests run under Wine, and the
# .zip made.
phase_windows() {
  phase_tests windows "windows tests"
  if cpack --preset windows >>"$LOGS/windows.log" 2>&1; then
    report "windows package" "$(ls build/windows/package/*.zip 2>/dev/null | head -n 1)"
  else
    report "windows package" "cpack failed; log: $LOGS/windows.log"
    TROUBLE=1
  fi
}

# A short run of each fuzz target; scripts/fuzz.sh prints a line for each
# and one for the whole.
phase_fuzz() {
  [ -x scripts/fuzz.sh ] || return 0
  scripts/fuzz.sh 20 || TROUBLE=1
}

phase_style
phase_tests release "release tests"
phase_tests asan "sanitizer tests"
phase_windows
phase_fuzz
summary="$PASSED passed, $FAILED failed"
[ "$SKIPPED" -gt 0 ] && summary+=", $SKIPPED skipped"
echo "$summary"
[ "$FAILED" -eq 0 ] && [ "$TROUBLE" -eq 0 ]
