#!/usr/bin/env bash
# "--window" where no window can open stops at once (well within 3 s) with status 2 and one
# line saying why, on the terminal it was started from: no display named, a display that cannot
# be used, no window module beside the program. And a run on the terminal loads no display or
# sound library at all: only the C and C++ run-time is mapped.
set -euo pipefail
# The X and D-Bus client libraries keep allocations to the end of the process; in a sanitizer
# build the leak check would report them as the program's own. Set before the tmux server
# starts, so that its panes have it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"

# (The program's status 2 is expected here: its message alone tells a build without the window.)
said="$(env -u DISPLAY -u WAYLAND_DISPLAY "$hestiva" --window </dev/null 2>&1 || true)"
if [[ "$said" == *"built without SDL2"* ]]; then
  echo "SKIP: built without the window host"
  exit 77
fi

# Runs a command line in the pane; expects status 2 within 3 s and the pane to show exactly the
# line given (a glob pattern) above the pane shell's EXIT line.
expect_stop() {
  local command="$1" want="$2" tries=60
  start_in_pane "$work" "$command"
  while ((tries-- > 0)); do
    [ -s "$work/status" ] && break
    sleep 0.05
  done
  [ -s "$work/status" ] || fail "\"$command\" still runs after 3 s"
  [ "$(cat "$work/status")" = 2 ] || fail "\"$command\" ended with status $(cat "$work/status")"
  local shown
  shown="$(tm capture-pane -p -J -t e2e | grep -v '^$' | grep -v '^EXIT=')"
  # shellcheck disable=SC2053
  [[ "$shown" == $want ]] || fail "\"$command\" showed \"$shown\", expected \"$want\""
}

no_display="env -u DISPLAY -u WAYLAND_DISPLAY"
expect_stop "$no_display '$hestiva' --window" \
  "Hestiva: cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set"
expect_stop "$no_display '$setup' --window" \
  "setup: cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set"

# A display number no server serves, held for the whole test: the test takes the number's lock
# file as an X server does (created exclusively, holding a live process id), so a server that
# another test starts meanwhile, on a number of its choosing or the first free one, passes it by.
free=""
for n in $(seq 191 240); do
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  if (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$n-lock") 2>/dev/null; then
    free=":$n"
    break
  fi
done
[ -n "$free" ] || fail "no display number could be reserved"
trap 'rm -f "/tmp/.X${free#:}-lock"; cleanup' EXIT
expect_stop "env -u WAYLAND_DISPLAY DISPLAY=$free '$hestiva' --window" \
  "Hestiva: cannot open a window: the display $free cannot be used (*)"

mkdir "$work/alone"
cp "$hestiva" "$work/alone/Hestiva"
expect_stop "env DISPLAY=$free '$work/alone/Hestiva' --window" \
  "Hestiva: cannot open a window: the window module hestiva-window.so is not installed (looked in $work/alone/hestiva-window.so and $work/alone/$(grep -ao '\.\./lib[a-z0-9_/-]*hestiva' "$hestiva" | head -1)/hestiva-window.so)"

# A terminal run, with a display there to be tempted by: no library beyond the run-time.
start_in_pane "$work" "DISPLAY=$free '$hestiva'"
wait_for "When ready, hit any key\."
pid="$(program_pid)"
keys x
wait_for "Choose an option:"
libraries="$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$pid/maps" | sort -u)"
allowed='/(ld-linux[^/]*|libc|libm|libstdc\+\+|libgcc_s|libasan|libubsan|liblsan|libtsan)\.so[.0-9]*$'
extra="$(echo "$libraries" | grep -Ev "$allowed" || true)"
[ -z "$extra" ] || fail "a terminal run maps $(echo $extra)"
keys F10
wait_for "SURE"
keys y Enter
[ "$(exit_status)" = 0 ] || fail "Hestiva did not end with status 0"
echo "PASS: no window without a display, and a terminal run maps only $(echo "$libraries" | sed 's|.*/||' | tr '\n' ' ')"
