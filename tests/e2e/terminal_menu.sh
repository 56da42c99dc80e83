#!/usr/bin/env bash
# Drives the real Hestiva on the terminal host inside tmux (80 x 25): start-up, the main menu
# rows, F6 on the status line, option 6 and its return, F10 and "y", and the terminal left
# usable (main screen back, line modes back) after the program ends; then Ctrl-C.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"

# The program, then what the terminal is like after it: its status and the line modes.
start_hestiva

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
expect_terminal_restored "the normal end"

# Ctrl-C, the break key, at the main menu: the program ends at once with status 130, and the
# terminal is given back just the same.
start_hestiva
wait_for "When ready, hit any key\."
keys x
wait_for "Choose an option:"
keys C-c
wait_for "^EXIT="
expect_row 1 "EXIT=130"
expect_terminal_restored "Ctrl-C"
echo "PASS: Hestiva in tmux"
