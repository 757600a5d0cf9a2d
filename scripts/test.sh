#!/usr/bin/env bash
# Installs what the build and the tests need (when it is missing), then
# builds and runs every test in the release build and in the sanitizer
# build, and gives each fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${TEST_PACKAGES[@]}"

# Every C++ source in the project's one style (.clang-format).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --workflow --preset release
cmake --workflow --preset asan
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh 20; fi
