#!/usr/bin/env bash
# The inner loop: builds the sanitizer build and runs its fast tests (unit, scenario, golden,
# fuzz corpora, layers), leaving out the end-to-end tests in real terminals and the browser page.
# A few seconds once the build is there; the first build takes about two minutes. Arguments go to
# ctest, for example -R golden for one test, or --gtest_filter through the test's own binary.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --label-exclude 'e2e|web' "$@"
