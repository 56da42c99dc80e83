#!/usr/bin/env bash
# Drives the real setup on the terminal host inside tmux (80 x 25): it draws on the main screen
# with its frame one row higher than its table (the frame's last line end scrolls), asks the
# adapter question again for a small "m", and with "C" and Enter at every question writes
# INITVAL.DFV byte for byte as the defaults read (the same file that tools/run.sh writes), leaves
# its list of records on the screen with the shell's next output under it and what stood before
# kept in the history; Ctrl-C before the last answer leaves an existing file untouched.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
mkdir "$work/run" "$work/defaults"
write_default_initval "$work/defaults"

# --- every default accepted, over an old file ---
printf 'old file' >"$work/run/INITVAL.DFV"
start_in_pane "$work/run" "echo 'before setup'; '$setup'"
wait_for_text "Monochrome or Color Adapter Board (M or C)? "
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "setup is not on the main screen"
expect_row 4 "       ╔$(repeat ═ 69)╗"
expect_row 5 "       ║$(repeat ' ' 69)║"
expect_row 15 "       ╟$(repeat ─ 69)╢"
expect_row 23 "       ╚$(repeat ═ 69)╝"

keys m Enter # a small m asks again
sleep 0.2
keys C Enter
wait_for_text "The current value for HEATING DEGREE-DAYS is  2233"
wait_for_text "Enter your new value for HEATING DEGREE-DAYS? "
for _ in $(seq 28); do keys Enter; done
status="$(exit_status)"
[ "$status" = 0 ] || fail "setup ended with status $status"

expected="$work/expected"
{
  printf ' 0                 '"'"'0=GRAPHICS or 1=MONOCHROME\r\n'
  printf ' 2233              '"'"'HEATING DEGREE-DAYS\r\n'
  printf ' 1657              '"'"'COOLING DEGREE-DAYS\r\n'
  for month in Jan. Feb. Mar. Apr. 'May ' Jun. Jul. Aug. Sep. Oct. Nov. Dec.; do
    printf ' 25                '"'"'%s sunny days\r\n' "$month"
  done
  printf ' 39                '"'"'Latitude of your location\r\n'
  printf ' 104.5             '"'"'Longitude of your location\r\n'
  printf ' 15                '"'"'Gal./bath or shower\r\n'
  printf ' 25                '"'"'Gal./laundry(hot)\r\n'
  printf ' 15                '"'"'Gal./laundry(warm)\r\n'
  printf ' 15                '"'"'Gal./dishwasher\r\n'
  printf ' 4                 '"'"'Gal./washing dishes\r\n'
  printf ' 2                 '"'"'Gal./h & f washing\r\n'
  printf ' 3                 '"'"'Gal./food prep.\r\n'
  printf ' 6                 '"'"'Annual inflation rate\r\n'
  printf ' 9                 '"'"'Average investment return\r\n'
  printf ' 11                '"'"'Annual fuel escalation rate\r\n'
  printf ' 7.5               '"'"'Cost of heating\r\n'
  printf ' 6                 '"'"'Cost of cooling\r\n'
  printf '\032'
} >"$expected"
cmp "$expected" "$work/run/INITVAL.DFV" || fail "INITVAL.DFV differs from the defaults"
cmp -s "$work/run/INITVAL.DFV" "$work/defaults/INITVAL.DFV" ||
  fail "setup's INITVAL.DFV differs from the default file that tools/run.sh writes"
[ "$(ls -A "$work/run")" = "INITVAL.DFV" ] || fail "files left: $(ls -A "$work/run")"

# The last records stay on the main screen, echoed without the apostrophe's spaces, with the
# shell's next line under them.
grep -qF " 104.5        Longitude of your location" <<<"$(screen)" || fail "records not on the screen"
expect_row 22 "$(printf '%-14s%s' ' 7.5' 'Cost of heating')"
expect_row 23 "$(printf '%-14s%s' ' 6' 'Cost of cooling')"
expect_row 24 "EXIT=0"
expect_terminal_restored "setup"
tm capture-pane -p -S - -t e2e | grep -q '^before setup$' ||
  fail "what stood on the screen before setup was lost"

# --- Ctrl-C before the last answer ---
printf 'old file' >"$work/run/INITVAL.DFV"
start_in_pane "$work/run" "'$setup'"
wait_for_text "Monochrome or Color Adapter Board (M or C)? "
keys C Enter
wait_for_text "Enter your new value for HEATING DEGREE-DAYS? "
keys Enter Enter
wait_for_text "Enter your new value for Jan. sunny days? "
keys C-c
status="$(exit_status)"
[ "$status" != 0 ] || fail "status 0 after Ctrl-C"
[ "$(cat "$work/run/INITVAL.DFV")" = "old file" ] || fail "INITVAL.DFV changed by a stopped setup"
expect_terminal_restored "Ctrl-C in setup"
echo "PASS: setup in tmux"
