#!/usr/bin/env bash
# Hestiva in a terminal of 80 x 24, the size many terminals open at: the host says what is
# wrong and what to do, and keys typed meanwhile change nothing (no option runs, no file is
# written, F10 does not end the program); made large enough, the screen comes back as it was.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"

small_message() {
  wait_row 1 "Hestiva needs a terminal of at least 80 x 25 characters; this one is 80 x 24."
  expect_row 2 "Make the window one row taller."
}
# Keys that would save a file and end the program, typed while the terminal is too small.
blind_keys() {
  keys 8
  keys -l "BLIND.DAT"
  keys Enter F10 y Enter x Enter
  sleep 1
  [ ! -e "$work/BLIND.DAT" ] || fail "a key typed in the small terminal wrote BLIND.DAT"
  [ ! -s "$work/status" ] || fail "a key typed in the small terminal ended the program"
  kill -0 "$pid" 2>/dev/null || fail "the program is gone"
  small_message
}
resize() { tm resize-window -t e2e -x 80 -y "$1"; }

pane_rows=24 start_hestiva
pid="$(program_pid)"
small_message
blind_keys
# Large enough: the welcome screen as it was, waiting for its key.
resize 25
wait_for "When ready, hit any key\."
keys Space
wait_for "Choose an option:"
menu="$(screen)"

# Small again at the main menu: the same; then the menu back, unchanged.
resize 24
small_message
blind_keys
resize 25
wait_for "Choose an option:"
[ "$(screen)" = "$menu" ] || fail "the menu did not come back as it was"

keys F10
wait_for "Are you SURE you want to exit\? "
keys y Enter
[ "$(exit_status)" = 0 ] || fail "the program ended with status $(exit_status)"
echo "PASS: Hestiva in a terminal too small, then large enough"
