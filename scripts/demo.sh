#!/usr/bin/env bash
# Builds the programs and starts one of them (SUBEDIT unless FREQGEN is
# named) in build/demo, on data files that tools/make_demo_data writes.
# The files are kept between runs, so changes stay; --fresh writes them anew.
#
# It says what it is doing before each step; the build's output goes to
# build/logs/demo.log and is shown when the build fails. JOBS=n sets the
# parallel jobs of the build (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

program=SUBEDIT
fresh=0
for arg in "$@"; do
  case "$arg" in
    SUBEDIT|subedit) program=SUBEDIT ;;
    FREQGEN|freqgen) program=FREQGEN ;;
    --fresh) fresh=1 ;;
    *) echo "usage: scripts/demo.sh [SUBEDIT|FREQGEN] [--fresh]" >&2; exit 2 ;;
  esac
done

JOBS=${JOBS:-$(nproc)}
LOG=build/logs/demo.log
mkdir -p "$(dirname "$LOG")"
: >"$LOG"

# One step of the build, announced, its output kept in the log.
step() {
  local what=$1
  shift
  echo "demo: $what" >&2
  if ! "$@" >>"$LOG" 2>&1; then
    echo "demo: that failed; the end of $LOG:" >&2
    tail -n 30 "$LOG" >&2
    exit 1
  fi
}

step "configuring the build in build/app" cmake --preset app
step "building SUBEDIT and FREQGEN ($JOBS jobs; the first build takes a minute or so)" \
  cmake --build --preset app -j "$JOBS"

demo=build/demo
if [ "$fresh" = 1 ] || [ ! -e "$demo/TPN.fil" ] || [ ! -e "$demo/Randplan.fil" ]; then
  step "writing the demo data files into $demo" build/app/tools/make_demo_data "$demo"
else
  echo "demo: using the data files kept in $demo (--fresh writes them anew)" >&2
fi
echo "demo: starting $program in $demo" >&2
case "$program" in
  SUBEDIT) binary="$PWD/build/app/editor/SUBEDIT" ;;
  FREQGEN) binary="$PWD/build/app/frequency/FREQGEN" ;;
esac
cd "$demo"
exec "$binary"
