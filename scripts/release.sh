#!/usr/bin/env bash
# Makes the downloads of a release in dist/ from the committed sources:
#
#   stormvale-addon-tools-<version>-linux-x86_64.tar.gz  SUBEDIT and FREQGEN
#       linked statically and stripped, their manual pages, the user's
#       guide README, CHANGELOG.md and LICENSE, in one top folder;
#   stormvale-addon-tools_<version>_amd64.deb            the same programs,
#       manual pages and documents as a Debian package;
#   stormvale-addon-tools-<version>-linux-aarch64.tar.gz the same for 64-bit
#       ARM (cross-built);
#   stormvale-addon-tools-<version>-windows-x64.zip      SUBEDIT.exe and
#       FREQGEN.exe, stripped, and README.txt, CHANGELOG.txt and
#       LICENSE.txt with CR LF line ends;
#   SHA256SUMS                                            for `sha256sum -c`.
#
# The version is the one the build description gives the project. What is
# built is the commit checked out (HEAD), exported into a temporary folder:
# changes that are not committed are left out. Whoever builds the same
# commit gets the same bytes: the objects carry no folder names, the
# Windows programs no link time, and every archive entry has a fixed
# order, owner, mode and the commit's time (SOURCE_DATE_EPOCH).
#
# JOBS=n sets the parallel jobs of the builds (default: the processors).
# The builds' output goes to build/logs/dist.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${RELEASE_PACKAGES[@]}"

ROOT=$PWD
DIST=$ROOT/dist
LOG=$ROOT/build/logs/dist.log
JOBS=${JOBS:-$(nproc)}
NAME=stormvale-addon-tools

COMMIT=$(git rev-parse --verify HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: changes that are not committed are left out; building $COMMIT" >&2
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$COMMIT")
# Strip writes this time into the Windows programs' header; zip entries
# carry local time, here the same one everywhere.
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
# The flags are the build description's own, whatever the caller's are.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

mkdir -p "$(dirname "$LOG")"
: >"$LOG"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/$NAME-release.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "release: $1; log: $LOG" >&2
  tail -n 30 "$LOG" >&2
  exit 1
}

# Configures, builds and installs (stripped) one platform's programs.
build() {
  local platform=$1
  shift
  echo "== $platform" >>"$LOG"
  if ! cmake -S "$WORK/src" -B "$WORK/build-$platform" -DCMAKE_BUILD_TYPE=Release \
    -DADDON_BUILD_TESTS=OFF "$@" >>"$LOG" 2>&1 ||
    ! cmake --build "$WORK/build-$platform" -j "$JOBS" >>"$LOG" 2>&1 ||
    ! cmake --install "$WORK/build-$platform" --strip --prefix "$WORK/install-$platform" \
      >>"$LOG" 2>&1; then
    fail "the $platform build failed"
  fi
}

# Every folder and file: owner-writable, readable by all; the programs also
# executable. Then the commit's time, for the archivers that take it from
# the files.
fix_modes() {
  local folder=$1
  shift
  find "$folder" -type d -exec chmod 0755 {} +
  find "$folder" -type f -exec chmod 0644 {} +
  chmod 0755 "$@"
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

mkdir "$WORK/src"
git archive --format=tar "$COMMIT" | tar -x -C "$WORK/src"

build linux -DADDON_STATIC_RUNTIME=ON
build linux-aarch64 -DADDON_STATIC_RUNTIME=ON \
  -DCMAKE_TOOLCHAIN_FILE="$WORK/src/cmake/aarch64-linux-gnu.cmake"
build windows -DCMAKE_TOOLCHAIN_FILE="$WORK/src/cmake/mingw-w64-x86_64.cmake"

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WORK/build-linux/CMakeCache.txt")
[ -n "$VERSION" ] || fail "no project version in the build"
for program in SUBEDIT FREQGEN; do
  printed=$("$WORK/install-linux/bin/$program" --version) ||
    fail "$program --version failed"
  [ "$printed" = "$program $VERSION" ] ||
    fail "$program --version printed \"$printed\", not \"$program $VERSION\""
done

OUT=$WORK/out
mkdir "$OUT"

# A Linux tarball of one build's installed programs: the installed layout
# (bin/, share/man/man1/) under one top folder, with the user's documents
# at the top, where a user who unpacks it looks first.
pack_linux_tarball() {
  local install=$1 arch=$2
  local top_name=$NAME-$VERSION-linux-$arch
  local top=$WORK/linux-$arch/$top_name
  mkdir -p "$top"
  cp -R "$install/." "$top/"
  mv "$top/share/doc/$NAME"/* "$top/"
  rm -r "$top/share/doc"
  fix_modes "$top" "$top/bin/SUBEDIT" "$top/bin/FREQGEN"
  tar -C "$WORK/linux-$arch" --create --format=posix --sort=name \
    --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    "$top_name" | gzip -9 -n >"$OUT/$top_name.tar.gz"
}

# Windows: the programs and the documents at the top, as the package that
# the Windows build makes has them. -X leaves out the owners and the extra
# time fields, so the entries hold only the commit's time (in UTC).
pack_windows_zip() {
  local install=$1 win=$WORK/windows
  local files=(SUBEDIT.exe FREQGEN.exe README.txt CHANGELOG.txt LICENSE.txt)
  mkdir -p "$win"
  (cd "$install" && cp "${files[@]}" "$win/")
  fix_modes "$win" "$win/SUBEDIT.exe" "$win/FREQGEN.exe"
  (cd "$win" && zip -X -9 -q "$OUT/$NAME-$VERSION-windows-x64.zip" "${files[@]}")
}

. scripts/debian_package.sh

# SHA256SUMS: every download, in name order.
write_checksums() {
  (cd "$OUT" && LC_ALL=C find . -maxdepth 1 -type f -printf '%f\n' | sort |
    xargs sha256sum >"$WORK/SHA256SUMS") && mv "$WORK/SHA256SUMS" "$OUT/"
}

pack_linux_tarball "$WORK/install-linux" x86_64
pack_linux_tarball "$WORK/install-linux-aarch64" aarch64
pack_debian_package "$WORK/install-linux" amd64
pack_windows_zip "$WORK/install-windows"
write_checksums

rm -rf "$DIST"
mkdir -p "$DIST"
cp "$OUT"/* "$DIST/"
echo "release $VERSION of $COMMIT in dist/:"
for file in "$DIST"/*; do
  printf '  %-50s %9d bytes\n' "${file##*/}" "$(stat -c %s "$file")"
done
