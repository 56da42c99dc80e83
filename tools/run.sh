#!/usr/bin/env bash
# The README's run command. Builds the release programs (installing the build tools first on a
# fresh Debian machine, as root) and starts Hestiva in the current directory, writing the
# default INITVAL.DFV there first when there is none: the file setup writes when every default
# is accepted with a colour adapter. Started from inside the checkout, the programs run in
# build/files instead (build/ is ignored by git), so that what they write never shows among the
# checkout's changes. "./tools/run.sh setup" runs setup instead; "--window" (after the program's
# name, if any) opens a desktop window instead of using the terminal; "--web" builds the browser
# site of both programs and serves it (tools/web.sh). The build shows its progress on one line;
# its whole output is shown only when it fails. A build configured before is not configured
# again (building it configures it again by itself when a CMakeLists.txt has changed), so a
# second start with nothing changed takes a fraction of a second.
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

# Configured before, the build is only built; a window wanted from a build configured without
# SDL2 (so without the window module) is configured again, now that SDL2 is there.
configure=1
if [ -f "$build/CMakeCache.txt" ] && [ -f "$build/Makefile" ]; then
  configure=0
  if [ ${#args[@]} -gt 0 ] && grep -q '^SDL2_DIR:PATH=.*NOTFOUND' "$build/CMakeCache.txt"; then
    configure=1
  fi
fi

# The build is current when no file of the checkout (outside build/ and .git) has changed since
# the last build that succeeded began: then not even the build tool is asked (its check of
# every target takes about a second).
stamp="$build/run-stamp"
current=0
if [ "$configure" = 0 ] && [ -f "$stamp" ] && [ -x "$build/programs/Hestiva" ] &&
  [ -x "$build/programs/setup" ] && [ -x "$build/tools/initval_defaults" ] &&
  { [ ${#args[@]} = 0 ] || [ -e "$build/programs/hestiva-window.so" ]; } &&
  [ -z "$(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o \
    -newer "$stamp" -print -quit)" ]; then
  current=1
fi

[ "$configure" = 1 ] && echo "Building Hestiva (the first build takes about a minute)..."
[ "$current" = 0 ] && { mkdir -p "$build" && touch "$stamp.next" 2>/dev/null || true; }
# A build of the programs alone (no tests, so no test framework is needed).
if [ "$current" = 0 ] && ! { if [ "$configure" = 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHESTIVA_TESTS=OFF
fi && cmake --build "$build" -j "$jobs" --target Hestiva setup initval_defaults; } 2>&1 | show_progress; then
  [ -t 1 ] && printf '\r\033[K'
  cat "$log" >&2
  echo "$0: the build failed" >&2
  exit 1
fi
[ "$current" = 0 ] && [ -t 1 ] && printf '\r\033[K'
[ "$current" = 0 ] && { mv -f "$stamp.next" "$stamp" 2>/dev/null || true; }

# Inside the checkout (but for build/), the files live in build/files.
files="$here"
case "$here/" in
  "$root/build/"*) ;;
  "$root/"*)
    mkdir -p "$root/build/files"
    files="$root/build/files"
    ;;
esac
cd "$files"
notes=()
[ "$files" != "$here" ] && notes+=("The program's files are in $files (kept out of the checkout).")
if [ "$program" = Hestiva ] && [ ! -e INITVAL.DFV ]; then
  "$build/tools/initval_defaults"
  notes+=("Wrote the default INITVAL.DFV in $files (run \"$0 setup\" to choose other values).")
fi
# A window leaves the terminal in sight, so the notes are written before it opens; on the
# terminal the program takes the whole screen while it runs, so they are written after it
# ends, where they stay to be read.
windowed=0
[ ${#args[@]} -gt 0 ] && windowed=1
[ "$windowed" = 1 ] && [ ${#notes[@]} -gt 0 ] && printf '%s\n' "${notes[@]}"
status=0
"$build/programs/$program" "${args[@]}" || status=$?
[ "$windowed" = 0 ] && [ ${#notes[@]} -gt 0 ] && printf '%s\n' "${notes[@]}"
exit "$status"
