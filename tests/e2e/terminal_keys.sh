#!/usr/bin/env bash
# Keys as terminals send them, through tmux to the real Hestiva: Esc and then a digit typed as
# two presses a moment apart is the function key, and so is Alt with the digit; st's Delete key
# ("ESC [ P") is Delete, not F1: at the main menu it asks the exit question (as every extended
# key does there) instead of opening the help page, and in the reply it deletes.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"
st_delete() { keys -H 1b 5b 50; }

start_hestiva
wait_for "When ready, hit any key\."
keys Space
wait_for "Choose an option:"

# Esc, and 6 a moment later: F6, metric units; Alt+5: F5, American units again.
keys Escape
sleep 0.3
keys 6
wait_for "Units = Metric\."
expect_row 4 "                    1 - Weekly hot water usage & solar requirements"
keys M-5
wait_for "Units = American\."

# Delete at the menu: the exit question, not a help page. "n" stays.
st_delete
wait_for "Are you SURE you want to exit\? "
keys n Enter
wait_for "Choose an option:"
expect_row 4 "                    1 - Weekly hot water usage & solar requirements"

# Esc and then 0: F10. The reply "ny" with its "n" deleted is "y": the program ends.
keys Escape
sleep 0.3
keys 0
wait_for "Are you SURE you want to exit\? "
keys n y Left Left
st_delete
keys Enter
[ "$(exit_status)" = 0 ] || fail "the program ended with status $(exit_status)"
expect_terminal_restored "the end after Esc and 0"
echo "PASS: keys as terminals send them"
