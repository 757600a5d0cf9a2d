#!/usr/bin/env bash
# Installs what the build and the tests need (when it is missing), checks
# the style, builds and runs every test in the release build, in the
# sanitizer build, in the Windows build (its programs under Wine, then
# packed) and in the ARM64 build (its programs under QEMU), makes the release twice from clean clones to see that it comes
# out byte for byte the same, and gives each fuzz target a short run.
#
# It prints one line per phase and keeps the full output of each under
# build/logs/; the output of a failing test is shown in full. The last
# line sums the tests of all builds: "N passed, M failed", and ", K
# skipped" when any test was skipped. The exit
# status is 0 only when every phase succeeded.
#
# JOBS=n sets the parallel jobs of the builds and test runs (default: the
# processors).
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

JOBS=${JOBS:-$(nproc)}
jobs_option() { echo "-j $JOBS"; }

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

# The ARM64 programs: cross-built, their tests run under QEMU.
phase_arm64() {
  phase_tests arm64 "arm64 tests"
}

# The release made twice by scripts/release.sh, from two clones of HEAD in
# folders of different names, one after the other and under different
# umasks: the archives and SHA256SUMS must be the same bytes. The first
# release's contents are checked too: the expected entries, owned by 0/0,
# dated at the commit, the programs stripped and printing the version.
phase_release() {
  local log=$LOGS/release-twice.log start=$SECONDS tmp head
  : >"$log"
  head=$(git rev-parse HEAD)
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/addon-release-check.XXXXXX")
  local first=$tmp/first second=$tmp/other-place/second-clone
  if ! release_clone "$head" "$first" 022 >>"$log" 2>&1 ||
    ! release_clone "$head" "$second" 077 >>"$log" 2>&1; then
    report "release" "scripts/release.sh failed; log: $log"
    tail -n 30 "$log"
    TROUBLE=1
    rm -rf "$tmp"
    return
  fi
  local problems=() name
  while read -r name; do
    cmp -s "$first/dist/$name" "$second/dist/$name" ||
      problems+=("$name differs between the two builds")
  done < <(find "$first/dist" "$second/dist" -maxdepth 1 -type f -printf '%f\n' | sort -u)
  mapfile -t -O "${#problems[@]}" problems < <(check_release "$first/dist" "$head" 2>&1)
  if ((${#problems[@]} > 0)); then
    report "release" "${#problems[@]} problems; log: $log"
    printf '  %s\n' "${problems[@]}" | tee -a "$log"
    TROUBLE=1
  else
    report "release" "the same bytes twice ($((SECONDS - start)) s): $(release_sizes "$first/dist")"
  fi
  rm -rf "$tmp"
}

# Clones HEAD into a folder and makes the release there under a umask.
release_clone() {
  local head=$1 folder=$2 mask=$3
  git clone -q --no-hardlinks . "$folder" &&
    git -C "$folder" checkout -q --detach "$head" &&
    (umask "$mask" && cd "$folder" && bash scripts/release.sh)
}

# Prints one line for each thing wrong with the release in a dist/ folder.
check_release() {
  local dist=$1 head=$2 x epoch stamp version tarball zipfile top
  epoch=$(git log -1 --format=%ct "$head")
  stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || echo "sha256sum -c SHA256SUMS fails"
  tarball=$(ls "$dist"/*-linux-x86_64.tar.gz)
  zipfile=$(ls "$dist"/*-windows-x64.zip)
  top=$(basename "$tarball" .tar.gz)
  version=${top#stormvale-addon-tools-}
  version=${version%-linux-x86_64}
  local want="$top/
$top/README.md
$top/bin/
$top/bin/FREQGEN
$top/bin/SUBEDIT
$top/share/
$top/share/man/
$top/share/man/man1/
$top/share/man/man1/FREQGEN.1
$top/share/man/man1/SUBEDIT.1"
  [ "$(tar -tzf "$tarball")" = "$want" ] || echo "the .tar.gz holds other entries: $(tar -tzf "$tarball" | tr '\n' ' ')"
  tar -tvzf "$tarball" --full-time --utc | awk -v stamp="$stamp" '
    $2 != "0/0" { print $NF ": owner " $2 }
    $4 " " $5 != stamp { print $NF ": dated " $4 " " $5 }'
  [ "$(zipinfo -1 "$zipfile" | tr '\n' ' ')" = "SUBEDIT.exe FREQGEN.exe README.txt " ] ||
    echo "the .zip holds other entries: $(zipinfo -1 "$zipfile" | tr '\n' ' ')"
  x=$(mktemp -d)
  tar -xzf "$tarball" -C "$x" && unzip -q "$zipfile" -d "$x/windows" || echo "the archives do not unpack"
  local program
  for program in SUBEDIT FREQGEN; do
    [ "$("$x/$top/bin/$program" --version)" = "$program $version" ] ||
      echo "$program --version does not print $version"
    objdump -f "$x/$top/bin/$program" | grep -q HAS_SYMS && echo "$program is not stripped"
    x86_64-w64-mingw32-objdump -f "$x/windows/$program.exe" | grep -q HAS_SYMS &&
      echo "$program.exe is not stripped"
  done
  [ -s "$x/windows/README.txt" ] && [ "$(grep -vc $'\r$' "$x/windows/README.txt")" -eq 0 ] ||
    echo "README.txt does not end every line in CR LF"
  rm -rf "$x"
  check_aarch64_tarball "$dist" "$tarball" "$version" "$stamp"
}

# The ARM64 .tar.gz: the entries of the x86-64 one under its own top
# folder, owned and dated the same, its programs stripped ARM64 programs
# that print the version under QEMU.
check_aarch64_tarball() {
  local dist=$1 x86_tarball=$2 version=$3 stamp=$4 tarball top x program
  tarball=$(ls "$dist"/*-linux-aarch64.tar.gz) || return
  top=$(basename "$tarball" .tar.gz)
  [ "$(tar -tzf "$tarball")" = "$(tar -tzf "$x86_tarball" | sed "s/-linux-x86_64/-linux-aarch64/")" ] ||
    echo "the aarch64 .tar.gz holds other entries: $(tar -tzf "$tarball" | tr '\n' ' ')"
  tar -tvzf "$tarball" --full-time --utc | awk -v stamp="$stamp" '
    $2 != "0/0" { print $NF ": owner " $2 }
    $4 " " $5 != stamp { print $NF ": dated " $4 " " $5 }'
  x=$(mktemp -d)
  tar -xzf "$tarball" -C "$x" || echo "the aarch64 .tar.gz does not unpack"
  for program in SUBEDIT FREQGEN; do
    [ "$(qemu-aarch64 "$x/$top/bin/$program" --version)" = "$program $version" ] ||
      echo "$program for aarch64 --version does not print $version"
    aarch64-linux-gnu-objdump -f "$x/$top/bin/$program" | grep -q 'architecture: aarch64' ||
      echo "$program for aarch64 is no aarch64 program"
    aarch64-linux-gnu-objdump -f "$x/$top/bin/$program" | grep -q HAS_SYMS &&
      echo "$program for aarch64 is not stripped"
  done
  rm -rf "$x"
}

# The archives' sizes and the programs' (stripped) sizes in a dist/ folder.
release_sizes() {
  local dist=$1 x line="" f
  line+="tar.gz $(stat -c %s "$dist"/*-x86_64.tar.gz) B, zip $(stat -c %s "$dist"/*.zip) B; "
  x=$(mktemp -d)
  tar -xzf "$dist"/*-x86_64.tar.gz -C "$x" && unzip -q "$dist"/*.zip -d "$x"
  for f in "$x"/*/bin/SUBEDIT "$x"/*/bin/FREQGEN "$x"/SUBEDIT.exe "$x"/FREQGEN.exe; do
    line+="${f##*/} $(stat -c %s "$f") B, "
  done
  rm -rf "$x"
  echo "${line%, }; $(release_aarch64_sizes "$dist")"
}

# The ARM64 archive's size and its programs' sizes.
release_aarch64_sizes() {
  local dist=$1 x line f
  line="aarch64 tar.gz $(stat -c %s "$dist"/*-aarch64.tar.gz) B, "
  x=$(mktemp -d)
  tar -xzf "$dist"/*-aarch64.tar.gz -C "$x"
  for f in "$x"/*/bin/SUBEDIT "$x"/*/bin/FREQGEN; do line+="${f##*/} $(stat -c %s "$f") B, "; done
  rm -rf "$x"
  echo "${line%, }"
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
phase_arm64
phase_release
phase_fuzz
summary="$PASSED passed, $FAILED failed"
[ "$SKIPPED" -gt 0 ] && summary+=", $SKIPPED skipped"
echo "$summary"
[ "$FAILED" -eq 0 ] && [ "$TROUBLE" -eq 0 ]
