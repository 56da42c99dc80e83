#!/usr/bin/env bash
# The README's run command. Builds the release programs (installing the build tools first on a
# fresh Debian machine, as root) and starts Hestiva in the current directory, writing the
# default INITVAL.DFV there first when there is none: the file setup writes when every default
# is accepted with a colour adapter. "./tools/run.sh setup" runs setup instead; "--window" (after
# the program's name, if any) opens a desktop window instead of using the terminal; "--web" builds
# the browser site of both programs and serves it (tools/web.sh). The build
# shows its progress on one line; its whole output is shown only when it fails.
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
  1:--web)
    "$(dirname "$0")/web.sh" build
    exec "$(dirname "$0")/web.sh" serve
    ;;
  *)
    echo "Usage: $0 [setup] [--window | --web]" >&2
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

# Keeps the whole output of the build in the log and, on a terminal, shows its latest step on
# one line ("[ 42%] Building console/screen.cpp"), written over each time.
show_progress() {
  local line width
  width=$(tput cols 2>/dev/null || echo 80)
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [ -t 1 ] || continue
    case "$line" in
      "-- Configuring done"* | "-- Generating"*) line="Configuring the build" ;;
      "-- "*) line="Configuring the build: ${line#-- }" ;;
      "["*"%]"*)
        # "[ 42%] Building CXX object shell/CMakeFiles/x.dir/menu.cpp.o": the source's name.
        if [[ "$line" =~ ^(.*)" CXX object "(.*/)?CMakeFiles/[^/]*\.dir/(.*)\.o$ ]]; then
          line="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}${BASH_REMATCH[3]}"
        fi
        ;;
      *) continue ;;
    esac
    printf '\r\033[K%s' "${line:0:width-1}"
  done
}

echo "Building Hestiva (the first build takes about a minute)..."
# A build of the programs alone (no tests, so no test framework is needed).
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHESTIVA_TESTS=OFF &&
  cmake --build "$build" -j "$jobs" --target Hestiva setup initval_defaults; } 2>&1 | show_progress; then
  [ -t 1 ] && printf '\r\033[K'
  cat "$log" >&2
  echo "$0: the build failed" >&2
  exit 1
fi
[ -t 1 ] && printf '\r\033[K'

cd "$here"
note=""
if [ "$program" = Hestiva ] && [ ! -e INITVAL.DFV ]; then
  "$build/tools/initval_defaults"
  note="Wrote the default INITVAL.DFV in $here (run \"$0 setup\" to choose other values)."
fi
# A window leaves the terminal in sight, so the note is written before it opens; on the
# terminal the program takes the whole screen while it runs, so the note is written after it
# ends, where it stays to be read.
windowed=0
[ ${#args[@]} -gt 0 ] && windowed=1
[ -n "$note" ] && [ "$windowed" = 1 ] && echo "$note"
status=0
"$build/programs/$program" "${args[@]}" || status=$?
[ -n "$note" ] && [ "$windowed" = 0 ] && echo "$note"
exit "$status"
