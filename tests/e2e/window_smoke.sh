#!/usr/bin/env bash
# The window host under a virtual X display: "Hestiva --window" opens its window, draws the
# welcome screen and the main menu, takes key presses, and ends with status 0 on F10 and "y".
set -uo pipefail
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
tools="$bin/../tools"
for tool in Xvfb xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xpid=""
hpid=""
cleanup() {
  [ -n "$hpid" ] && kill "$hpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out.log" ] && cat "$work/out.log"; exit 1; }

source "$(dirname "$0")/xvfb.bash"
start_xvfb 800x600 || fail "Xvfb did not start"
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# The X and D-Bus client libraries keep allocations to the end of the process; in a sanitizer
# build the leak check would report them as the program's own. Every other test checks leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

source "$(dirname "$0")/window_lib.bash"
open_hestiva_window

# The share of lit pixels in the window: the welcome drawing, then the menu's text.
lit() {
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -colorspace gray -threshold 40% -format "%[fx:mean]" info:
}
sleep 0.5
welcome=$(lit) || fail "no screenshot"
awk -v v="$welcome" 'BEGIN { exit !(v > 0.005 && v < 0.2) }' || fail "welcome screen lit share $welcome"
size=$(identify -format "%wx%h" "$work/shot.png")
[ "$size" = "640x480" ] || fail "window is $size, not 640x480"
# Sharp scaling: the 200 rows of the picture are 2.4 window rows each, so down any column a run
# of k lit picture rows must weigh 2.4 k window rows (the sum of the grey levels over the run),
# whichever rows it falls on. Scaled by nearest pixel, some lines would weigh 2 and others 3.
convert "$work/shot.png" -colorspace gray -depth 8 gray:- | od -An -v -tu1 -w640 |
  awk '{ for (x = 1; x <= NF; x++) v[NR, x] = $x } END {
    worst = 0; runs = 0
    for (x = 1; x <= 640; x += 7) {
      w = 0
      for (y = 1; y <= NR + 1; y++) {
        g = (y <= NR) ? v[y, x] / 255 : 0
        if (g > 0.05) { w += g; continue }
        if (w > 0) { k = int(w / 2.4 + 0.5); if (k < 1) k = 1; d = w - 2.4 * k; if (d < 0) d = -d
                     if (d > worst) worst = d; runs++ }
        w = 0
      }
    }
    printf "%d runs, worst %.2f\n", runs, worst > "/dev/stderr"
    exit !(runs > 50 && worst < 0.25) }' 2>"$work/weights.txt" ||
  fail "lines of unequal weight down the welcome drawing ($(cat "$work/weights.txt"))"

xdotool key --window "$win" space
sleep 0.5
menu=$(lit) || fail "no screenshot"
awk -v v="$menu" 'BEGIN { exit !(v > 0.01 && v < 0.3) }' || fail "menu lit share $menu"
[ "$menu" != "$welcome" ] || fail "the screen did not change after a key"

end_hestiva_window
echo "PASS: window host under Xvfb (welcome $welcome, menu $menu; line weights: $(cat "$work/weights.txt"))"
