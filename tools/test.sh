#!/usr/bin/env bash
# Checks, builds and tests everything. Installs what the build and the tests need when it is
# missing (Debian, as root).
#   1. The formatting of every C++ file (tools/check_format.sh, the repo's .clang-format).
#   2. The GCC build with the address and undefined-behaviour sanitizers, and the whole test
#      suite on it: unit, scenario and golden tests, the fuzz seed corpora replayed, the layers,
#      the end-to-end tests in tmux.
#   3. With --clang, or when CI is set: the clang build, optimised (Release), and the same tests
#      on it except the end-to-end and browser ones.
#   4. With --tidy, or when CI is set: clang-tidy on the product code (tools/tidy.sh, the checks
#      of .clang-tidy, on the clang build's compile commands; about 40 s); a finding fails.
#   5. With --fuzz, or when CI is set: the fuzz harnesses built with clang, each given a short
#      bounded run (tools/fuzz.sh, about a minute all told); a crash found fails the test.
# --no-clang, --no-tidy and --no-fuzz leave those out under CI too. Other arguments go to ctest
# (step 2).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
hestiva_install_deps test
jobs=$(nproc 2>/dev/null || echo 2)
fuzz=0
clang=0
tidy=0
[ -n "${CI:-}" ] && fuzz=1 && clang=1 && tidy=1
args=()
for arg in "$@"; do
  case "$arg" in
    --fuzz) fuzz=1 ;;
    --no-fuzz) fuzz=0 ;;
    --clang) clang=1 ;;
    --no-clang) clang=0 ;;
    --tidy) tidy=1 ;;
    --no-tidy) tidy=0 ;;
    *) args+=("$arg") ;;
  esac
done

tools/check_format.sh

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" ${args[@]+"${args[@]}"}

if [ "$clang" = 1 ]; then
  echo "== clang, Release: unit, scenario, golden, corpus and layer tests"
  cmake --preset clang-release >/dev/null
  cmake --build --preset clang-release -j "$jobs"
  ctest --preset clang-release -j "$jobs" --label-exclude e2e --exclude-regex '^web_site$'
fi

if [ "$tidy" = 1 ]; then
  echo "== clang-tidy on the product code"
  tools/tidy.sh
fi

if [ "$fuzz" = 1 ]; then
  tools/fuzz.sh --seconds "${HESTIVA_FUZZ_SECONDS:-45}"
fi
