#!/usr/bin/env bash
# Drives the real setup on the terminal host inside tmux (80 x 25): it draws on the main screen,
# takes every default (C for the colour adapter, then Enter 28 times), writes the same
# INITVAL.DFV as the default file that tools/run.sh writes, and leaves its list of records on
# the screen, with the shell's next output under it and what stood before kept in the history.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the end-to-end test is skipped"
  exit 0
fi
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
setup="$bin/setup"
defaults="$bin/../tools/initval_defaults"
for program in "$setup" "$defaults"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

work="$(mktemp -d)"
socket="hestiva-e2e-setup-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/run" "$work/defaults"
(cd "$work/defaults" && "$defaults")

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tm capture-pane -p -t e2e 2>/dev/null || true
  exit 1
}
screen() { tm capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }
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
repeat() { local s="" i; for ((i = 0; i < $2; i++)); do s+="$1"; done; printf '%s' "$s"; }

tm new-session -d -s e2e -x 80 -y 25 -c "$work/run" \
  "echo 'before setup'; '$setup'; echo \"EXIT=\$?\"; sleep 600"

wait_for "Monochrome or Color Adapter Board \(M or C\)\? "
[ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "setup is not on the main screen"
# The frame's last row ends with a line end on row 24, so the frame stands one row higher.
expect_row 4 "       ╔$(repeat ═ 69)╗"
expect_row 15 "       ╟$(repeat ─ 69)╢"
expect_row 23 "       ╚$(repeat ═ 69)╝"
expect_row 5 "       ║$(repeat ' ' 69)║"

tm send-keys -t e2e C Enter
wait_for "The current value for HEATING DEGREE-DAYS is  2233"
for _ in $(seq 28); do tm send-keys -t e2e Enter; done
wait_for "^EXIT="

cmp -s "$work/run/INITVAL.DFV" "$work/defaults/INITVAL.DFV" ||
  fail "setup's INITVAL.DFV differs from the default file"
expect_row 22 "$(printf '%-14s%s' ' 7.5' 'Cost of heating')"
expect_row 23 "$(printf '%-14s%s' ' 6' 'Cost of cooling')"
expect_row 24 "EXIT=0"
[ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
tm capture-pane -p -S - -t e2e | grep -q '^before setup$' ||
  fail "what stood on the screen before setup was lost"
echo "PASS: setup in tmux"
