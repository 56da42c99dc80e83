#!/usr/bin/env bash
# setup on a real terminal (tmux): "C" and Enter at every question writes the default
# INITVAL.DFV byte for byte and leaves the 29 records on the terminal's main screen; Ctrl-C
# before the last answer leaves an existing file untouched.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the end-to-end test is skipped"
  exit 0
fi
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the programs}/setup"
work="$(mktemp -d)"
session="setup"
socket="hestiva-e2e-setup-files-$$"
# A tmux server of its own, without any user configuration.
tmux() { command tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  tmux capture-pane -p -t "$session" 2>/dev/null >&2 || true
  exit 1
}

# Waits until the pane shows the text (a fixed string), up to 10 seconds.
wait_for() {
  for _ in $(seq 1 100); do
    if tmux capture-pane -p -t "$session" 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $1"
}

start() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -f "$work/status"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && '$bin'; echo \$? > '$work/status'; sleep 60"
  wait_for "Monochrome or Color Adapter Board (M or C)? "
}

wait_status() {
  for _ in $(seq 1 100); do
    [[ -s "$work/status" ]] && { cat "$work/status"; return 0; }
    sleep 0.1
  done
  fail "setup did not end"
}

# --- every default accepted ---
printf 'old file' > "$work/INITVAL.DFV"
start
tmux send-keys -t "$session" m Enter   # a small m asks again
sleep 0.2
tmux send-keys -t "$session" C Enter
wait_for "Enter your new value for HEATING DEGREE-DAYS? "
for _ in $(seq 1 28); do tmux send-keys -t "$session" Enter; done
status="$(wait_status)"
[[ "$status" == 0 ]] || fail "status $status"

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
} > "$expected"
cmp "$expected" "$work/INITVAL.DFV" || fail "INITVAL.DFV differs from the defaults"
[[ "$(ls -A "$work")" == "$(printf 'INITVAL.DFV\nexpected\nstatus')" ]] \
  || fail "files left: $(ls -A "$work")"

# The last records stay on the main screen after setup has ended.
screen="$(tmux capture-pane -p -t "$session")"
grep -qF " 104.5        Longitude of your location" <<<"$screen" || fail "records not on the screen"
grep -qF " 6            Cost of cooling" <<<"$screen" || fail "last record not on the screen"

# --- Ctrl-C before the last answer ---
printf 'old file' > "$work/INITVAL.DFV"
start
tmux send-keys -t "$session" C Enter
wait_for "Enter your new value for HEATING DEGREE-DAYS? "
tmux send-keys -t "$session" Enter Enter
wait_for "Enter your new value for Jan. sunny days? "
tmux send-keys -t "$session" C-c
status="$(wait_status)"
[[ "$status" != 0 ]] || fail "status 0 after Ctrl-C"
[[ "$(cat "$work/INITVAL.DFV")" == "old file" ]] || fail "INITVAL.DFV changed by a stopped setup"

echo "setup on the terminal: ok"
