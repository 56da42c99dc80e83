#!/usr/bin/env bash
# The README's run command. Builds the release programs (installing the build tools first on a
# fresh Debian machine, as root) and starts Hestiva in the current directory, writing the
# default INITVAL.DFV there first when there is none: the file setup writes when every default
# is accepted with a colour adapter. "./tools/run.sh setup" runs setup instead; "--window" (after
# the program's name, if any) opens a desktop window instead of using the terminal.
set -euo pipefail

program=Hestiva
if [ "${1:-}" = setup ]; then
  program=setup
  shift
fi
args=()
case "$#:${1:-}" in
  0:) ;;
  1:--window) args=(--window) ;;
  *)
    echo "Usage: $0 [setup] [--window]" >&2
    exit 2
    ;;
esac

here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/run"

cd "$root"
source tools/deps.sh
if [ ${#args[@]} -gt 0 ]; then hestiva_install_deps window; else hestiva_install_deps; fi
jobs=$(nproc 2>/dev/null || echo 2)
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# A build of the programs alone (no tests, so no test framework is needed).
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHESTIVA_TESTS=OFF &&
  cmake --build "$build" -j "$jobs" --target Hestiva setup initval_defaults; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "$0: the build failed" >&2
  exit 1
fi

cd "$here"
if [ "$program" = Hestiva ] && [ ! -e INITVAL.DFV ]; then
  "$build/tools/initval_defaults"
  echo "Wrote the default INITVAL.DFV in $here (run \"$0 setup\" to choose other values)."
fi
rm -f "$log"
trap - EXIT
exec "$build/programs/$program" "${args[@]}"
