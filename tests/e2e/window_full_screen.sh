#!/usr/bin/env bash
# Full screen in the window under a virtual X display of 1024 x 768, bare (no window manager)
# or, with HESTIVA_WM=openbox (window_full_screen_openbox.sh), under a window manager. At the
# main menu: F11 makes the window cover the display, F11 again gives it back its place and
# size; after a resize the picture fits the new size; Alt+Enter switches as F11 does. Each
# time, from a screenshot of the whole display (window_layout.py): the picture lies inside the
# window, laid out for the window's real size (the largest 4:3 rectangle, centred, the lit text
# where the first screenshot puts it), the border colour around it, the desktop's white
# outside the window.
set -uo pipefail
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
here="$(cd "$(dirname "$0")" && pwd)"
tools="$bin/../tools"
wm="${HESTIVA_WM:-}"
for tool in Xvfb xdotool xwininfo convert import python3 $wm; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xpid="" hpid="" wpid=""
cleanup() {
  [ -n "$hpid" ] && kill "$hpid" 2>/dev/null
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL${wm:+ ($wm)}: $*"; [ -f "$work/out.log" ] && cat "$work/out.log"; exit 1; }

# -wr: a white desktop, so that the window's black border stands out from it.
source "$(dirname "$0")/xvfb.bash"
start_xvfb 1024x768 -wr || fail "Xvfb did not start"
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# The X and D-Bus client libraries keep allocations to the end of the process; in a sanitizer
# build the leak check would report them as the program's own. Every other test checks leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

if [ "$wm" = openbox ]; then
  HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
  wpid=$!
  # The window manager runs once it has named its check window on the root window.
  for _ in $(seq 100); do
    xwininfo -root -children 2>/dev/null | grep -q '"Openbox"' && break
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  kill -0 "$wpid" 2>/dev/null || { cat "$work/wm.log"; fail "openbox did not start"; }
fi

source "$here/window_lib.bash"
open_hestiva_window

# The window's real place and size on the display: "X Y W H".
geometry() {
  xwininfo -id "$win" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
shot() {
  import -window root "$work/shot.png" 2>/dev/null &&
    convert "$work/shot.png" -colorspace gray -depth 8 "pgm:$work/shot.pgm"
}
press() {
  xdotool key --window "$win" "$@"
}
# Waits up to 5 s for the window to have the geometry given (any, when empty) and the screenshot
# to pass the layout check; then says what it saw.
expect() {
  local what="$1" want="$2" got="" why=""
  for _ in $(seq 50); do
    sleep 0.1
    got=$(geometry)
    [ -z "$want" ] || [ "$got" = "$want" ] || { why="the window is at $got, not $want"; continue; }
    shot || { why="no screenshot"; continue; }
    # shellcheck disable=SC2086
    why=$(python3 "$here/window_layout.py" check "$work/shot.pgm" $got "$fractions" desktop 2>&1) &&
      { echo "$what: $why"; return 0; }
  done
  cp "$work/shot.png" "/tmp/window_full_screen${wm:+_$wm}_failed.png" 2>/dev/null
  fail "$what: $why"
}

press space
sleep 0.5
start=$(geometry)
read -r _ _ w h <<<"$start"
[ "$w $h" = "640 480" ] || fail "the window opened at ${w}x$h, not 640x480"
shot || fail "no screenshot"
# shellcheck disable=SC2086
fractions=$(python3 "$here/window_layout.py" reference "$work/shot.pgm" $start) || fail "$fractions"
expect "the main menu in the window" "$start"

press F11
expect "F11: full screen" "0 0 1024 768"
press F11
expect "F11 again: the window's place and size" "$start"

xdotool windowsize "$win" 900 500
xdotool windowmove "$win" 60 120
expect "resized to 900 x 500 and moved" ""
resized=$(geometry)
read -r _ _ w h <<<"$resized"
[ "$w $h" = "900 500" ] || fail "the window is ${w}x$h after the resize, not 900x500"

press alt+Return
expect "Alt+Enter: full screen" "0 0 1024 768"
press alt+Return
expect "Alt+Enter again: the window's place and size" "$resized"

end_hestiva_window
echo "PASS: full screen and back in the window${wm:+ under $wm}"
