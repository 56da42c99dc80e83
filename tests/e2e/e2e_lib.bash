# Shared by the end-to-end tests that drive the real programs in tmux: a tmux server of the
# test's own (no user configuration), a fresh work directory, a program started in a pane of
# 80 x 25, and helpers to look at the pane, the process and the terminal it leaves behind.
# Sourced, not run (its name does not end in .sh, so it is no test of its own).

# A test that cannot run here ends with status 77, which CTest shows as skipped (not passed).
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
bin="${HESTIVA_BIN:?HESTIVA_BIN names the folder of the built programs}"
hestiva="$bin/Hestiva"
setup="$bin/setup"
defaults="$bin/../tools/initval_defaults"
for program in "$hestiva" "$setup" "$defaults"; do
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
# A session that lives as long as the test, so that the server does not go away (and race the
# next start) each time the program's session is closed.
tm new-session -d -s keep -x 80 -y 25 "sleep 3600"

# Writes the default INITVAL.DFV (the file setup writes when every default is accepted for a
# colour adapter) into the directory given.
write_default_initval() { (cd "$1" && "$defaults"); }

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tm capture-pane -p -t e2e 2>/dev/null || true
  exit 1
}
screen() { tm capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }
keys() { tm send-keys -t e2e "$@"; }
repeat() { local s="" i; for ((i = 0; i < $2; i++)); do s+="$1"; done; printf '%s' "$s"; }

# Waits until the pane shows a line matching the extended regular expression; the second
# argument is the number of 50 ms looks (default 200, 10 s).
wait_for() {
  local pattern="$1" tries="${2:-200}"
  while ((tries-- > 0)); do
    if screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "the screen never showed /$pattern/"
}
# Waits until the pane shows the text given (a fixed string), up to 10 s.
wait_for_text() {
  local text="$1" tries=200
  while ((tries-- > 0)); do
    if screen | grep -Fq -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "the screen never showed \"$text\""
}
# Waits until row n of the pane is exactly the text given, up to 10 s.
wait_row() {
  local n="$1" want="$2" tries=200
  while ((tries-- > 0)); do
    [ "$(row "$n")" = "$want" ] && return 0
    sleep 0.05
  done
  fail "row $n never became \"$want\" (it is \"$(row "$n")\")"
}
expect_row() {
  local n="$1" want="$2" got
  got="$(row "$n")"
  [ "$got" = "$want" ] || fail "row $n is \"$got\", expected \"$want\""
}

# Starts a command in the pane, in the directory given; when it ends the pane's shell writes
# EXIT=<status> on the pane and the status to $work/status (keys typed after the end may scroll
# the pane's line away), and the line modes of the terminal to $work/stty.txt, then waits. The
# pane is 80 x 25, or pane_columns x pane_rows where a test sets them.
start_in_pane() {
  local dir="$1"
  shift
  rm -f "$work/stty.txt" "$work/status"
  tm kill-session -t e2e >/dev/null 2>&1 || true
  tm new-session -d -s e2e -x "${pane_columns:-80}" -y "${pane_rows:-25}" -c "$dir" \
    "$*; s=\$?; echo \"EXIT=\$s\"; echo \$s > '$work/status'; stty -a > '$work/stty.txt'; sleep 600"
}
start_hestiva() { start_in_pane "$work" "'$hestiva'"; }

# The status the program in the pane ended with (waits up to 10 s for it).
exit_status() {
  local tries=200
  while ((tries-- > 0)); do
    [ -s "$work/status" ] && { cat "$work/status"; return 0; }
    sleep 0.05
  done
  fail "the program did not end"
}

# After the program has ended: the main screen back, the cursor shown and the line modes on again.
expect_terminal_restored() {
  local what="$1" mode
  [ "$(tm display -p -t e2e '#{alternate_on}')" = 0 ] || fail "$what left the alternate screen on"
  [ "$(tm display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "$what left the cursor hidden"
  for _ in $(seq 50); do [ -s "$work/stty.txt" ] && break; sleep 0.1; done
  for mode in icanon echo icrnl opost isig; do
    grep -Eq "(^| )$mode( |;|$)" "$work/stty.txt" || fail "$what left the terminal without $mode"
  done
}

# The process id of the program: the child of the pane's shell.
program_pid() {
  local shell_pid pid tries=100
  shell_pid="$(tm display -p -t e2e '#{pane_pid}')"
  while ((tries-- > 0)); do
    pid="$(ps -o pid= --ppid "$shell_pid" | head -1 | tr -d ' ')"
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.05
  done
  fail "no program process under the pane's shell $shell_pid"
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
