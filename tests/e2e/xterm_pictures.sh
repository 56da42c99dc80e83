#!/usr/bin/env bash
# Pictures in a real terminal: xterm in its VT340 mode (sixel pictures) under a virtual X display
# runs Hestiva with real key presses. Its screenshots of the welcome screen and of the hot-water
# pie chart must be the window host's pixel frame of those screens, scaled to xterm's 6 x 13
# cells (the last row as xterm can draw it); back at the main menu the picture is gone. Skipped
# (status 77) where X or xterm cannot run.
set -uo pipefail
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
expected="${HESTIVA_EXPECTED_PICTURE:?HESTIVA_EXPECTED_PICTURE names the expected-picture tool}"
tools="$bin/../tools"
for tool in Xvfb xterm xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xpid=""
tpid=""
cleanup() {
  [ -n "$tpid" ] && kill "$tpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

display=""
for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "SKIP: no free display number"; exit 77; }
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X${display#:}" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY="$display"

cd "$work" && "$tools/initval_defaults" || fail "cannot write INITVAL.DFV"
# The font 6x13 and no inner border: the window is exactly the 80 x 25 cells, 480 x 325 pixels.
env -u HESTIVA_GRAPHICS -u NO_COLOR xterm -ti vt340 -fn 6x13 -b 0 -geometry 80x25+0+0 \
  -e sh -c "'$bin/Hestiva'; echo \$? > '$work/status'" >"$work/xterm.log" 2>&1 &
tpid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --class xterm 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$tpid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || { echo "SKIP: xterm did not open a window"; cat "$work/xterm.log"; exit 77; }
xdotool windowfocus "$win" 2>/dev/null
press() { for key in "$@"; do xdotool key "$key"; sleep 0.1; done; }

# The pixels that differ between the screenshot and the expected picture of a screen (colours
# pass within 2 %: xterm's colour registers are percentages).
differing() {
  import -window "$win" "$work/$1.png" 2>/dev/null || { echo "no screenshot"; return; }
  compare -metric AE -fuzz 2% "$work/$1.ppm" "$work/$1.png" null: 2>&1
}
# Waits up to 10 s for the screenshot to match the expected picture exactly.
expect_picture() {
  local name="$1" diff=""
  "$expected" "$name" 6 13 "$work/$name.ppm" one-band-last-row
  case $? in
    0) ;;
    77) echo "SKIP: no console font for the pictures"; exit 77 ;;
    *) fail "no expected picture of the $name screen" ;;
  esac
  for _ in $(seq 50); do
    diff=$(differing "$name")
    [ "$diff" = 0 ] && return 0
    sleep 0.2
  done
  fail "the $name screen differs from the window's frame in $diff pixels (see $work/$name.png)"
}

expect_picture welcome
size=$(identify -format "%wx%h" "$work/welcome.png")
[ "$size" = "480x325" ] || fail "xterm's window is $size, not 480x325"

press x 1 $(for _ in $(seq 12); do printf 'Return '; done) y Return
expect_picture pie

# Back to the main menu: text again, the picture gone (most of its pixels now differ).
press x
for _ in $(seq 50); do
  gone=$(differing pie)
  [ "${gone:-0}" -gt 10000 ] 2>/dev/null && break
  sleep 0.2
done
[ "${gone:-0}" -gt 10000 ] 2>/dev/null || fail "the pie chart stays on the screen at the menu ($gone)"

press F10 y Return
for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done
[ -s "$work/status" ] || fail "Hestiva did not end after F10 and y"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
echo "PASS: sixel pictures in xterm -ti vt340 match the window's frame (welcome, pie chart)"
