#!/usr/bin/env bash
# Pictures in a real terminal: xterm in its VT340 mode (sixel pictures) under a virtual X display
# runs Hestiva with real key presses. Its screenshots of the welcome screen and of the hot-water
# pie chart must be the window host's pixel frame of those screens, scaled to xterm's 6 x 13
# cells, in rows 1 to 24; xterm draws no picture in its last text row, so row 25, which holds
# only text on both screens, must show that text as tall as the glyphs of a text row, in the
# row's colours, where the frame has it. Made too small while the chart shows, the window shows
# the message alone, every time. Back at the main menu the picture is gone. Skipped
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

source "$(dirname "$0")/xvfb.bash"
start_xvfb 800x600 || { echo "SKIP: Xvfb did not start"; exit 77; }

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

# The pixels of rows 1 to 24 that differ between the screenshot and the expected picture of a
# screen (colours pass within 2 %: xterm's colour registers are percentages).
differing() {
  import -window "$win" "$work/$1.png" 2>/dev/null || { echo "no screenshot"; return; }
  convert "$work/$1.png" -crop 480x312+0+0 +repage "$work/$1-top.png" 2>/dev/null
  compare -metric AE -fuzz 2% "$work/$1.ppm" "$work/$1-top.png" null: 2>&1
}
# What is wrong with row 25 of the screenshot, nothing when it is right: only the text's colour
# and the row's, the text from where the frame's first character starts to no further than its
# last one ends, and at least 9 of the cell's 13 pixel rows tall, as the glyphs of xterm's 6 x 13
# font are on every other row (squeezed into xterm's one band there it would be 6 at most).
last_row_wrong() {
  local fg="$1" bg="$2" from="$3" to="$4"
  convert "$work/$5.png" -crop 480x13+0+312 +repage "$work/$5-row.png" 2>/dev/null
  local colours height left width
  colours=$(convert "$work/$5-row.png" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' |
            sort | tr '\n' ' ')
  read -r height width left < <(convert "$work/$5-row.png" -trim -format "%h %w %X" info: |
                                tr -d '+')
  [ "$colours" = "$(printf '#%s\n#%s\n' "$fg" "$bg" | sort | tr '\n' ' ')" ] ||
    { echo "colours $colours, not #$fg on #$bg"; return; }
  [ "$height" -ge 9 ] || { echo "text $height pixel rows tall"; return; }
  [ "$left" -ge "$from" ] && [ "$left" -lt $((from + 12)) ] && [ $((left + width)) -le "$to" ] ||
    echo "text from x $left to $((left + width)), not from $from to $to"
}
# Waits up to 10 s for the screenshot to match the expected picture exactly, and its last row
# to be right.
expect_picture() {
  local name="$1" diff="" row="" wrong=""
  row=$("$expected" "$name" 6 13 "$work/$name.ppm" text-last-row)
  case $? in
    0) ;;
    77) echo "SKIP: no console font for the pictures"; exit 77 ;;
    *) fail "no expected picture of the $name screen" ;;
  esac
  for _ in $(seq 50); do
    diff=$(differing "$name")
    if [ "$diff" = 0 ]; then
      # shellcheck disable=SC2086
      wrong=$(last_row_wrong $row "$name")
      [ -z "$wrong" ] && return 0
    fi
    sleep 0.2
  done
  [ "$diff" = 0 ] || fail "the $name screen differs from the window's frame in $diff pixels (see $work/$name.png)"
  fail "row 25 of the $name screen: $wrong (see $work/$name.png)"
}

expect_picture welcome
size=$(identify -format "%wx%h" "$work/welcome.png")
[ "$size" = "480x325" ] || fail "xterm's window is $size, not 480x325"

press x 1 $(for _ in $(seq 12); do printf 'Return '; done) y Return
expect_picture pie

# Made too small while the chart shows, again and again (a row too few, a column too few, both,
# much smaller): each time the picture is gone and the message stands at the top on an otherwise
# empty window; large enough again, the chart is back as it was.
message_alone() {
  import -window "$win" "$work/small.png" 2>/dev/null || return 1
  local height top rest
  height=$(identify -format "%h" "$work/small.png")
  top=$(convert "$work/small.png" -crop "x26+0+0" +repage -format "%k" info:)
  rest=$(convert "$work/small.png" -crop "x$((height - 40))+0+40" +repage -format "%k" info:)
  [ "$top" -ge 2 ] && [ "$rest" = 1 ]
}
for size in "480 312" "474 325" "474 312" "360 260" "480 312" "474 312"; do
  # shellcheck disable=SC2086
  xdotool windowsize "$win" $size
  shown=""
  for _ in $(seq 50); do
    if message_alone; then shown=yes; break; fi
    sleep 0.1
  done
  [ -n "$shown" ] || fail "shrunk to $size pixels, the window does not show the message alone (see $work/small.png)"
  xdotool windowsize "$win" 480 325
  expect_picture pie
done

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
echo "PASS: sixel pictures in xterm -ti vt340 match the window's frame (welcome, pie chart), row 25 as text; six shrinks showed the message alone"
