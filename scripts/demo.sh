#!/usr/bin/env bash
# Builds the programs and starts one of them (SUBEDIT unless FREQGEN is
# named) in build/demo, on data files that tools/make_demo_data writes.
# The files are kept between runs, so changes stay; --fresh writes them anew.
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

cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)" >/dev/null

demo=build/demo
if [ "$fresh" = 1 ] || [ ! -e "$demo/TPN.fil" ] || [ ! -e "$demo/Randplan.fil" ]; then
  build/app/tools/make_demo_data "$demo"
fi
case "$program" in
  SUBEDIT) binary="$PWD/build/app/editor/SUBEDIT" ;;
  FREQGEN) binary="$PWD/build/app/frequency/FREQGEN" ;;
esac
cd "$demo"
exec "$binary"
