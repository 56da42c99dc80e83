#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and runs the whole test
# suite. Installs what the build and the tests need when it is missing (Debian, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
hestiva_install_deps test
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" "$@"
