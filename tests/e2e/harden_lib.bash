# Shared by the harden_*.sh end-to-end tests: a tmux server of the test's own, Hestiva started in
# a pane of 80 x 25 in a fresh directory, and helpers to look at the pane and the process.
# Sourced, not run (its name does not end in .sh, so it is no test of its own).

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
socket="hestiva-harden-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
(cd "$work" && "$defaults")
# A session that lives as long as the test, so that the server does not go away (and race the
# next start) each time Hestiva's session is closed.
tm new-session -d -s keep -x 80 -y 25 "sleep 3600"

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tm capture-pane -p -t e2e 2>/dev/null || true
  exit 1
}
screen() { tm capture-pane -p -t e2e; }
keys() { tm send-keys -t e2e "$@"; }
# Waits until the pane shows a line matching the extended regular expression.
wait_for() {
  local pattern="$1" tries="${2:-100}"
  while ((tries-- > 0)); do
    if screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "the screen never showed /$pattern/"
}

# Starts Hestiva in the pane; when it ends the pane's shell writes EXIT=<status> and the line
# modes of the terminal to $work/stty.txt, then waits.
start_hestiva() {
  rm -f "$work/stty.txt"
  tm kill-session -t e2e >/dev/null 2>&1 || true
  tm new-session -d -s e2e -x 80 -y 25 -c "$work" \
    "'$hestiva'; echo \"EXIT=\$?\"; stty -a > '$work/stty.txt'; sleep 600"
}
# The process id of Hestiva: the child of the pane's shell.
hestiva_pid() {
  local shell_pid pid tries=100
  shell_pid="$(tm display -p -t e2e '#{pane_pid}')"
  while ((tries-- > 0)); do
    pid="$(ps -o pid= --ppid "$shell_pid" | head -1 | tr -d ' ')"
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.05
  done
  fail "no Hestiva process under the pane's shell $shell_pid"
}
# CPU time (user + system, in clock ticks) that a process has used so far.
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat")" || fail "process $1 is gone"
  # Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  stat="${stat##*) }"
  set -- $stat
  echo $((${12} + ${13}))
}
