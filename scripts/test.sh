#!/usr/bin/env bash
# Installs what the build and the tests need (when it is missing), checks
# the style, builds and runs every test in the release build and in the
# sanitizer build, the library's unit and flow tests once more with the
# POSIX shims' portable branches forced, runs both programs in real X
# terminals, builds and runs the tests of the Windows build (its programs
# under Wine, then packed) and of the ARM64 build (its programs under QEMU), makes the release
# twice from clean clones to see that it comes out byte for byte the same,
# and gives each fuzz target a short run.
#
# It prints one line per phase and keeps the full output of each under
# build/logs/; the output of a failing test is shown in full, and the
# reason of a skipped one below its phase's line and at the end of the
# phase's log. The last line sums the tests of all builds: "N passed, M
# failed", and ", K skipped" when any test was skipped. The exit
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

# Why each skipped test was skipped, one line each ("name: reason"), from
# the output that ctest kept: GoogleTest's message after "Skipped", or
# else the last line the test printed.
skip_reasons() {
  local build_dir=$1 log=$2 name
  grep -E '^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$log" |
    sed -E 's/^[[:space:]]+[0-9]+ - (.*) \(Skipped\)$/\1/' |
    while IFS= read -r name; do
      awk -v name="$name" '
        BEGIN { head = "Testing: " name }
        /^[0-9]+\/[0-9]+ Testing: / && substr($0, index($0, " ") + 1) == head { inside = 1; next }
        inside && /^Output:$/ { getline; output = 1; next }
        inside && /^<end of output>$/ { exit }
        output && /: Skipped$/ { grab = 1; next }
        output && grab && /^\[  SKIPPED \]/ { grab = 0; next }
        output && grab && NF { reason = reason (reason == "" ? "" : "; ") $0 }
        output && NF { last = $0 }
        END { print name ": " (reason != "" ? reason : last) }' \
        "$build_dir/Testing/Temporary/LastTest.log"
    done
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
  if [ "$skipped" -gt 0 ]; then
    skip_reasons "build/$preset" "$log" | sed 's/^/  skipped: /' | tee -a "$log"
  fi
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
# umasks: every download and SHA256SUMS must be the same bytes. The first
# release's contents are checked too (check_release): the expected entries
# and no developer's file, owned by root and dated at the commit, the
# programs stripped and printing the version, the Debian package clean in
# lintian's eyes and its installed SUBEDIT running.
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
  local dist=$1 head=$2 epoch stamp version
  epoch=$(git log -1 --format=%ct "$head")
  stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
  version=$(ls "$dist"/*-linux-x86_64.tar.gz | sed -E 's/.*stormvale-addon-tools-(.*)-linux-x86_64.tar.gz/\1/')
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || echo "sha256sum -c SHA256SUMS fails"
  local listed
  listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort | tr '\n' ' ')
  [ "$listed" = "$(cd "$dist" && ls | grep -vx SHA256SUMS | sort | tr '\n' ' ')" ] ||
    echo "SHA256SUMS lists $listed, not every download"
  check_tarball "$dist" "$version" x86_64 "$stamp" "$head"
  check_aarch64_tarball "$dist" "$dist/stormvale-addon-tools-$version-linux-x86_64.tar.gz" "$version" "$stamp"
  check_zip "$dist" "$version"
  check_deb "$dist" "$version" amd64 "$stamp"
}

# Names in an archive's listing (on standard input) that are meant for
# developers only: the sources, the build description, the developers'
# guide and README.md, the scripts and the tests.
developer_files() {
  grep -E '(^|/)(README\.md|CMakeLists\.txt|CMakePresets\.json|development\.md|[^/]+\.(cpp|h|in|cmake|sh))$|(^|/)(scripts|tests|common|cmake|\.ci)/' ||
    true
}

# One line for each entry of a verbose archive listing (on standard
# input: owner in the second field, date and time in the fourth and
# fifth, name last) that is not owned by `owner` or not dated `stamp`.
owner_and_date_problems() {
  awk -v owner="$1" -v stamp="$2" '
    $2 != owner { print $NF ": owner " $2 }
    $4 " " $5 != stamp { print $NF ": dated " $4 " " $5 }'
}

# A Linux tarball: exactly the programs, manual pages and user's documents
# under one top folder, owned by 0/0 and dated at the commit; the programs
# stripped and printing the version; the guide with LF line ends.
check_tarball() {
  local dist=$1 version=$2 arch=$3 stamp=$4 head=$5 x program
  local top=stormvale-addon-tools-$version-linux-$arch
  local tarball=$dist/$top.tar.gz
  [ -f "$tarball" ] || { echo "no $top.tar.gz"; return; }
  local want="$top/
$top/CHANGELOG.md
$top/LICENSE
$top/README
$top/bin/
$top/bin/FREQGEN
$top/bin/SUBEDIT
$top/share/
$top/share/man/
$top/share/man/man1/
$top/share/man/man1/FREQGEN.1
$top/share/man/man1/SUBEDIT.1"
  [ "$(tar -tzf "$tarball")" = "$want" ] || echo "$top.tar.gz holds other entries: $(tar -tzf "$tarball" | tr '\n' ' ')"
  tar -tzf "$tarball" | developer_files | sed "s/^/$top.tar.gz holds a developer's file: /"
  tar -tvzf "$tarball" --full-time --utc | owner_and_date_problems 0/0 "$stamp"
  x=$(mktemp -d)
  tar -xzf "$tarball" -C "$x" || echo "$top.tar.gz does not unpack"
  for program in SUBEDIT FREQGEN; do
    if [ "$arch" = "$(uname -m)" ]; then
      [ "$("$x/$top/bin/$program" --version)" = "$program $version" ] ||
        echo "$top: $program --version does not print $version"
    fi
    objdump -f "$x/$top/bin/$program" | grep -q HAS_SYMS && echo "$top: $program is not stripped"
  done
  grep -q $'\r' "$x/$top/README" && echo "$top/README has CR line ends"
  cmp -s "$x/$top/LICENSE" <(git show "$head:LICENSE") || echo "$top/LICENSE is not the project's"
  cmp -s "$x/$top/CHANGELOG.md" <(git show "$head:CHANGELOG.md") ||
    echo "$top/CHANGELOG.md is not the project's"
  rm -rf "$x"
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
  tar -tvzf "$tarball" --full-time --utc | owner_and_date_problems 0/0 "$stamp"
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

# The Windows .zip: exactly the programs and the user's documents, the
# programs stripped, every text file in CR LF.
check_zip() {
  local dist=$1 version=$2 x program file
  local zipfile=$dist/stormvale-addon-tools-$version-windows-x64.zip
  [ -f "$zipfile" ] || { echo "no ${zipfile##*/}"; return; }
  [ "$(zipinfo -1 "$zipfile" | tr '\n' ' ')" = "SUBEDIT.exe FREQGEN.exe README.txt CHANGELOG.txt LICENSE.txt " ] ||
    echo "the .zip holds other entries: $(zipinfo -1 "$zipfile" | tr '\n' ' ')"
  zipinfo -1 "$zipfile" | developer_files | sed 's/^/the .zip holds a developer'\''s file: /'
  x=$(mktemp -d)
  unzip -q "$zipfile" -d "$x" || echo "the .zip does not unpack"
  for program in SUBEDIT FREQGEN; do
    x86_64-w64-mingw32-objdump -f "$x/$program.exe" | grep -q HAS_SYMS &&
      echo "$program.exe is not stripped"
  done
  for file in README.txt CHANGELOG.txt LICENSE.txt; do
    [ -s "$x/$file" ] && [ "$(grep -vc $'\r$' "$x/$file")" -eq 0 ] ||
      echo "$file does not end every line in CR LF"
  done
  rm -rf "$x"
}

# The Debian package: lintian finds no error and no warning; it holds
# exactly the programs, the gzipped manual pages, the user's guide, the
# changelog, the copyright file and the lintian overrides, owned by root
# and dated at the commit; installed into a throwaway folder, its SUBEDIT
# prints the version.
check_deb() {
  local dist=$1 version=$2 arch=$3 stamp=$4 x program tags
  local deb=$dist/stormvale-addon-tools_${version}_$arch.deb
  [ -f "$deb" ] || { echo "no ${deb##*/}"; return; }
  if command -v lintian >/dev/null; then
    tags=$(lintian --info "$deb" 2>&1 | grep -E '^[EW]: ')
    [ -z "$tags" ] || sed 's/^/lintian: /' <<<"$tags"
  else
    echo "lintian is missing: the package is not checked"
  fi
  local doc=./usr/share/doc/stormvale-addon-tools
  local want="./
./usr/
./usr/bin/
./usr/bin/FREQGEN
./usr/bin/SUBEDIT
./usr/share/
./usr/share/doc/
$doc/
$doc/README
$doc/changelog.gz
$doc/copyright
./usr/share/lintian/
./usr/share/lintian/overrides/
./usr/share/lintian/overrides/stormvale-addon-tools
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/FREQGEN.1.gz
./usr/share/man/man1/SUBEDIT.1.gz"
  local contents
  contents=$(dpkg-deb --contents "$deb") || echo "dpkg-deb --contents fails on ${deb##*/}"
  [ "$(awk '{ print $NF }' <<<"$contents")" = "$want" ] ||
    echo "${deb##*/} holds other files: $(awk '{ print $NF }' <<<"$contents" | tr '\n' ' ')"
  awk '{ print $NF }' <<<"$contents" | developer_files | sed "s/^/${deb##*/} holds a developer's file: /"
  # dpkg-deb lists times to the minute.
  owner_and_date_problems root/root "${stamp:0:16}" <<<"$contents"
  for field in "Package: stormvale-addon-tools" "Version: $version" "Architecture: $arch" \
    "Section: games" "Priority: optional"; do
    dpkg-deb --field "$deb" | grep -qx "$field" || echo "${deb##*/}: no control field \"$field\""
  done
  dpkg-deb --field "$deb" Depends | grep -q . && echo "${deb##*/} depends on packages"
  x=$(mktemp -d)
  dpkg -x "$deb" "$x" || echo "dpkg -x fails on ${deb##*/}"
  if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    for program in SUBEDIT FREQGEN; do
      [ "$("$x/usr/bin/$program" --version)" = "$program $version" ] ||
        echo "the installed $program --version does not print $version"
    done
  fi
  for program in SUBEDIT FREQGEN; do
    zcat "$x/usr/share/man/man1/$program.1.gz" | groff -man -ww -z 2>&1 | sed "s/^/$program.1.gz: /"
  done
  zcat "$x/$doc/changelog.gz" | head -n 1 | grep -q "^stormvale-addon-tools ($version) " ||
    echo "changelog.gz does not begin with the entry of $version"
  rm -rf "$x"
}

# The downloads' sizes, and the programs' (stripped) sizes in the x86-64
# tarball and the .zip, in a dist/ folder.
release_sizes() {
  local dist=$1 x line="" f
  for f in "$dist"/*; do
    [ "${f##*/}" = SHA256SUMS ] || line+="${f##*/} $(stat -c %s "$f") B, "
  done
  x=$(mktemp -d)
  tar -xzf "$dist"/*-linux-x86_64.tar.gz -C "$x" && unzip -q "$dist"/*-windows-x64.zip -d "$x"
  for f in "$x"/*/bin/SUBEDIT "$x"/*/bin/FREQGEN "$x"/SUBEDIT.exe "$x"/FREQGEN.exe; do
    line+="${f##*/} $(stat -c %s "$f") B, "
  done
  rm -rf "$x"
  echo "${line%, }; $(release_aarch64_sizes "$dist")"
}

# The (stripped) sizes of the ARM64 tarball's programs.
release_aarch64_sizes() {
  local dist=$1 x line="aarch64 " f
  x=$(mktemp -d)
  tar -xzf "$dist"/*-aarch64.tar.gz -C "$x"
  for f in "$x"/*/bin/SUBEDIT "$x"/*/bin/FREQGEN; do line+="${f##*/} $(stat -c %s "$f") B, "; done
  rm -rf "$x"
  echo "${line%, }"
}

# Both programs in real X terminals under Xvfb (tests/x/x_terminals.sh):
# what each end leaves in the terminal, asked of the terminal itself.
# Skipped, with the reason, where no X server starts.
phase_x_terminals() {
  local log=$LOGS/x-terminals.log start=$SECONDS status last
  bash tests/x/x_terminals.sh build/release build/x-terminals >"$log" 2>&1
  status=$?
  last=$(tail -n 1 "$log")
  if [ "$status" -eq 77 ] && grep -q 'skipped:' "$log"; then
    report "x terminals" "skipped: $(grep -m 1 'skipped:' "$log" | sed 's/.*skipped: //')"
    SKIPPED=$((SKIPPED + 1))
    return
  fi
  local passed failed
  passed=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed$/\1/p' <<<"$last")
  failed=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed$/\2/p' <<<"$last")
  if [ -z "$passed" ]; then
    report "x terminals" "no result; log: $log"
    tail -n 20 "$log"
    TROUBLE=1
    return
  fi
  PASSED=$((PASSED + passed))
  FAILED=$((FAILED + failed))
  report "x terminals" "$last ($((SECONDS - start)) s); log: $log"
  if [ "$failed" -gt 0 ]; then grep 'FAILED' "$log"; fi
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
phase_tests portable-shims "portable shims"
phase_x_terminals
phase_windows
phase_arm64
phase_release
phase_fuzz
summary="$PASSED passed, $FAILED failed"
[ "$SKIPPED" -gt 0 ] && summary+=", $SKIPPED skipped"
echo "$summary"
[ "$FAILED" -eq 0 ] && [ "$TROUBLE" -eq 0 ]
