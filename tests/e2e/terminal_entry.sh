#!/usr/bin/env bash
# Drives the real Hestiva on the terminal host inside tmux (80 x 25): the error line of a division
# by zero with the tail of the status line beside it; a prompted question fed terminal bytes
# (Backspace as DEL 127, Ctrl-A shown bright, the NUL key as byte 0 shown as a bright "@", the
# 10-character limit, -1 opening the help and the value written again after it, F2); the pause
# of a reserved option; and the stops of a missing and of a short INITVAL.DFV.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"

cursor() { tm display -p -t e2e '#{cursor_y},#{cursor_x}'; }
expect_cursor() {
  local want="$1" got
  got="$(cursor)"
  [ "$got" = "$want" ] || fail "the cursor is at $got (row-1,column-1), expected $want"
}

# The question rows as the pane shows them (without the trailing blank of column 49).
latitude='Latitude of your position          [     39.00 ]'
tilt='Tilt angle relative to horizonal   [     30.00 ]'

start_hestiva
wait_for "When ready, hit any key\."
keys x
wait_for "Choose an option:"
# Collector sizing before any flux has been computed divides by zero: the error line on row 25
# (the first 68 columns blanked, the tail of the status line left to their right), the screen
# above scrolled up by one, and any key brings the menu back.
keys 5
wait_for "Efficiency of selected solar panel"
keys Enter
wait_for "Hot water\(W\) or Heat load\(H\)"
keys Enter
wait_for "\(W\)orst case or \(A\)verage"
keys Enter
wait_for "Error number"
expect_row 25 " ***** Error number  11  detected. Press any key for Main Menu.     IZING."
row 1 | grep -q '^Calculate for Hot water(W) or Heat load(H)' || fail "row 1 is \"$(row 1)\""
expect_cursor "23,0"
keys x
wait_for "Choose an option:"
expect_row 25 "$(printf '%-49s%s' '  -1 = help.   Units = American.' 'Mode is MAIN MENU')"

keys 2
wait_row 4 "$latitude"
expect_cursor "3,49"

# 1, 2, Backspace (DEL), 5: the 2 is erased in its own column.
keys 1 2 BSpace 5
wait_row 4 "${latitude} 15"
expect_cursor "3,51"
# Ctrl-A and the NUL key: one column each, bright, as "A" and "@"; Backspace erases them again.
keys C-a C-@
wait_row 4 "${latitude} 15A@"
tm capture-pane -p -e -t e2e | sed -n 4p | grep -q $'15\e\\[1mA' || fail "Ctrl-A is not shown bright"
keys BSpace BSpace BSpace BSpace
wait_row 4 "$latitude"
expect_cursor "3,49"
# Eleven digits: the eleventh is not taken.
keys 1 2 3 4 5 6 7 8 9 0 1
wait_row 4 "${latitude} 1234567890"
expect_cursor "3,59"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
wait_row 4 "$latitude"
keys Enter
wait_row 5 "$tilt"
expect_row 4 "$latitude"

# -1: the help page of the mode; after its key the value in force stands after the brackets in
# free form (" 30 ") and the question waits again there.
keys - 1 Enter
wait_for "This mode is used to calculate"
row 25 | grep -q '^     When ready, hit any key\.$' || fail "the help page's pause is \"$(row 25)\""
keys x
wait_row 5 "${tilt}  30"
expect_cursor "4,53"

# F2: every question left returns at once; the results and the chart question follow.
keys F2
wait_for "Graphic display of flux \\(Y or N\\)\\? "
keys n Enter
wait_for "Choose an option:"

# Options 6 and 7 have no status line: only the blinking pause on row 25.
keys 7
wait_row 1 "OPTION NOT IMPLEMENTED..(YET)!"
expect_row 25 "     When ready, hit any key."
tm capture-pane -p -e -t e2e | sed -n 25p | grep -q $'^\e\\[5m     When ready' ||
  fail "the pause is not blinking"
expect_cursor "24,34"
keys F10
wait_for "Choose an option:"
keys F10
wait_for "Are you SURE you want to exit\? "
keys y Enter
wait_for "^EXIT="
row 1 | grep -q '^EXIT=0$' || fail "the normal end gave \"$(row 1)\""

# No INITVAL.DFV, then a file of 28 records: a line end, the text, a line end, status 1, and
# nothing else on standard output; standard error (set aside here; command_line.sh reads it)
# holds one line that names the file.
mv "$work/INITVAL.DFV" "$work/full.DFV"
start_in_pane "$work" "'$hestiva' 2>'$work/err'"
wait_for "^EXIT="
expect_row 1 ""
expect_row 2 "File not found"
expect_row 3 "EXIT=1"
[ "$(grep -c "^Hestiva: .*INITVAL.DFV" "$work/err")" = 1 ] || fail "standard error says $(cat "$work/err")"
head -n 28 "$work/full.DFV" >"$work/INITVAL.DFV"
start_in_pane "$work" "'$hestiva' 2>'$work/err'"
wait_for "^EXIT="
expect_row 1 ""
expect_row 2 "Input past end"
expect_row 3 "EXIT=1"
[ "$(grep -c "^Hestiva: .*INITVAL.DFV" "$work/err")" = 1 ] || fail "standard error says $(cat "$work/err")"
echo "PASS: prompted entry, the error line and the stops in tmux"
