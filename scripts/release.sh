#!/usr/bin/env bash
# Makes the downloads of a release in dist/ from the committed sources:
#
#   stormvale-addon-tools-<version>-linux-x86_64.tar.gz  SUBEDIT and FREQGEN
#       linked statically and stripped, their manual pages and the README,
#       in one top folder;
#   stormvale-addon-tools-<version>-linux-aarch64.tar.gz the same for 64-bit
#       ARM (cross-built);
#   stormvale-addon-tools-<version>-windows-x64.zip      SUBEDIT.exe and
#       FREQGEN.exe, stripped, and README.txt with CR LF line ends;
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

TAR_NAME=$NAME-$VERSION-linux-x86_64
ARM_TAR_NAME=$NAME-$VERSION-linux-aarch64
ZIP_NAME=$NAME-$VERSION-windows-x64
OUT=$WORK/out
mkdir "$OUT"

# Linux: the installed layout (bin/, share/man/man1/) and the README, under
# one top folder named after the archive.
linux_tarball() {
  local installed=$1 name=$2 top=$WORK/$2/$2 licence
  mkdir -p "$top"
  cp -R "$installed/." "$top/"
  cp "$WORK/src/README.md" "$top/"
  for licence in LICENSE LICENSE.md LICENSE.txt COPYING; do
    if [ -f "$WORK/src/$licence" ]; then cp "$WORK/src/$licence" "$top/"; fi
  done
  fix_modes "$top" "$top/bin/SUBEDIT" "$top/bin/FREQGEN"
  tar -C "$WORK/$name" --create --format=posix --sort=name \
    --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    "$name" | gzip -9 -n >"$OUT/$name.tar.gz"
}
linux_tarball "$WORK/install-linux" "$TAR_NAME"
linux_tarball "$WORK/install-linux-aarch64" "$ARM_TAR_NAME"

# Windows: the programs and README.txt at the top, as the package that the
# Windows build makes has them. -X leaves out the owners and the extra
# time fields, so the entries hold only the commit's time (in UTC).
WIN=$WORK/windows
mkdir -p "$WIN"
cp "$WORK/install-windows/SUBEDIT.exe" "$WORK/install-windows/FREQGEN.exe" \
  "$WORK/install-windows/README.txt" "$WIN/"
fix_modes "$WIN" "$WIN/SUBEDIT.exe" "$WIN/FREQGEN.exe"
(cd "$WIN" && zip -X -9 -q "$OUT/$ZIP_NAME.zip" SUBEDIT.exe FREQGEN.exe README.txt)

(cd "$OUT" && sha256sum "$TAR_NAME.tar.gz" "$ARM_TAR_NAME.tar.gz" "$ZIP_NAME.zip" >SHA256SUMS)

rm -rf "$DIST"
mkdir -p "$DIST"
cp "$OUT/$TAR_NAME.tar.gz" "$OUT/$ARM_TAR_NAME.tar.gz" "$OUT/$ZIP_NAME.zip" "$OUT/SHA256SUMS" "$DIST/"
echo "release $VERSION of $COMMIT in dist/:"
for file in "$DIST"/*; do
  printf '  %-50s %9d bytes\n' "${file##*/}" "$(stat -c %s "$file")"
done
