#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and runs the whole test
# suite. Installs what the build and the tests need when it is missing (Debian, as root).
# With --fuzz, or when CI is set, it then builds the fuzz harnesses with clang and gives each a
# short bounded run (tools/fuzz.sh, about a minute all told); a crash found fails the test.
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
hestiva_install_deps test
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
fuzz=0
[ -n "${CI:-}" ] && fuzz=1
args=()
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    --no-fuzz) fuzz=0 ;;
    *) args+=("$arg") ;;
  esac
done
ctest --preset asan -j "$jobs" ${args[@]+"${args[@]}"}
if [ "$fuzz" = 1 ]; then
  tools/fuzz.sh --seconds "${HESTIVA_FUZZ_SECONDS:-45}"
fi
