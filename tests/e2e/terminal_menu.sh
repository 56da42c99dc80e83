#!/usr/bin/env bash
# Drives the real Hestiva on the terminal host inside tmux (80 x 25): start-up, the main menu
# rows, F6 on the status line, option 6 and its return, F10 and "y", and the terminal left
# usable (main screen back, line modes back) after the program ends; then Ctrl-C.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the end-to-end test is skipped"
  exit 0
fi
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
hestiva="$bin/Hestiva"
defaults="$bin/../tools/initval_defaults"
for program in "$hestiva" "$defaults"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

work="$(mktemp -d)"
socket="hestiva-e2e-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && "$defaults")

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tm capture-pane -p -t e2e 2>/dev/null || true
  exit 1
}

screen() { tm capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }
# Waits until the pane shows a line matching the extended regular expression.
wait_for() {
  local pattern="$1" tries=100
  while ((tries-- > 0)); do
    if screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed /$pattern/"
}
expect_row() {
  local n="$1" want="$2" got
  got="$(row "$n")"
  [ "$got" = "$want" ] || fail "row $n is \"$got\", expected \"$want\""
}
keys() { tm send-keys -t e2e "$@"; }

# The program, then what the terminal is like after it: its status and the line modes.
tm new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "'$hestiva'; echo \"EXIT=\$?\"; stty -a > '$work/stty.txt'; sleep 600"

wait_for "When ready, hit any key\."
[ "$(tm display -p -t e2e '#{alternate_on}')" = 1 ] || fail "Hestiva is not on the alternate screen"
# The welcome screen's drawing is on the 640-dot screen: braille cells (U+2800 to U+28FF).
drawn=$(screen | LC_ALL=C grep -c $'\xe2[\xa0-\xa3]' || true)
((drawn >= 5)) || fail "the welcome drawing shows on $drawn rows only"
keys x

wait_for "Choose an option:"
row 1 | grep -Eq '^ Hestiva \(Ver\. 1\.20\) {39}[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
  fail "row 1 is \"$(row 1)\""
expect_row 4 "                    1 - Weekly hot water usage & solar requirements"
expect_row 5 "                    2 - Solar flux striking solar collector"
expect_row 6 "                    3 - Heat loss from a building"
expect_row 7 "                    4 - Return on energy-saving investments"
expect_row 8 "                    5 - Solar collector sizing calculation"
expect_row 9 "                    6 - Reserved for future use"
expect_row 10 "                    7 - Reserved for future use"
expect_row 11 "                    8 - Save program element data"
expect_row 12 "                    9 - Load program element data"
expect_row 15 "          F1  - Main Menu Help               F2  - MAIN MENU"
expect_row 16 "          F3  - Skip remaining input"
expect_row 17 "          F5  - American Units               F6  - Metric Units"
expect_row 19 "                                             F10 - Exit from program"
expect_row 22 "                              Choose an option:"
expect_row 25 "$(printf '%-49s%s' '  -1 = help.   Units = American.' 'Mode is MAIN MENU')"
for n in 2 3 13 14 18 20 21 23 24; do expect_row "$n" ""; done
[ "$(tm display -p -t e2e '#{cursor_y},#{cursor_x},#{cursor_flag}')" = "21,47,1" ] ||
  fail "the cursor is not shown at row 22, column 48"

# F6: metric units on the status line; the menu stays as it is.
keys F6
wait_for "Units = Metric\."
expect_row 25 "$(printf '%-49s%s' '  -1 = help.   Units = Metric.' 'Mode is MAIN MENU')"
expect_row 4 "                    1 - Weekly hot water usage & solar requirements"

# Option 6: the message and the pause; a key brings the menu back.
keys 6
wait_for "OPTION NOT IMPLEMENTED"
expect_row 1 "OPTION NOT IMPLEMENTED..(YET)!"
expect_row 4 ""
keys Space
wait_for "Choose an option:"
expect_row 9 "                    6 - Reserved for future use"

# F10 and "y": the exit question on row 25, then the end of the program.
keys F10
wait_for "Are you SURE you want to exit\? "
row 25 | grep -q '^  Are you SURE you want to exit? ' || fail "row 25 is \"$(row 25)\""
keys y Enter
wait_for "^EXIT="
expect_row 1 "EXIT=0"
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "the alternate screen was not left"
[ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
for _ in $(seq 50); do [ -s "$work/stty.txt" ] && break; sleep 0.1; done
for mode in icanon echo icrnl opost isig; do
  grep -Eq "(^| )$mode( |$)" "$work/stty.txt" || fail "the terminal was left without $mode"
done

# Ctrl-C, the break key, at the main menu: the program ends at once with status 130, and the
# terminal is given back just the same.
rm -f "$work/stty.txt"
tm kill-session -t e2e
tm new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "'$hestiva'; echo \"EXIT=\$?\"; stty -a > '$work/stty.txt'; sleep 600"
wait_for "When ready, hit any key\."
keys x
wait_for "Choose an option:"
keys C-c
wait_for "^EXIT="
expect_row 1 "EXIT=130"
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "the alternate screen was not left"
for _ in $(seq 50); do [ -s "$work/stty.txt" ] && break; sleep 0.1; done
for mode in icanon echo icrnl opost isig; do
  grep -Eq "(^| )$mode( |$)" "$work/stty.txt" || fail "Ctrl-C left the terminal without $mode"
done
echo "PASS: Hestiva in tmux"
