#!/usr/bin/env bash
# A storm of random bytes typed at Hestiva through the terminal: printable characters, control
# characters, escape sequences whole and broken, UTF-8 and stray high bytes, in bursts at every
# screen they lead to. The keys that end or stop the program (Ctrl-C, Ctrl-Z, Ctrl-\) are left
# out. Afterwards Hestiva must still be running and find its way back to the main menu, or, if
# the storm typed F10 and a "y", have ended normally; either way the terminal is given back
# whole. HARDEN_STORM_SEED repeats a storm (the seed is printed).
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"
bursts="${HARDEN_STORM_BURSTS:-60}"

# Pieces the storm is made of, as hex bytes for tmux send-keys -H.
pieces=(
  0d 0d 0d 08 09 1b 7f 20 31 32 33 34 35 36 37 38 39 30 2d 2b 2a 3f 3d 2e 2c 22 65 79 6e 61
  "1b 4f 50" "1b 4f 51" "1b 4f 52" "1b 5b 31 35 7e" "1b 5b 31 37 7e" "1b 5b 32 31 7e"
  "1b 5b 41" "1b 5b 42" "1b 5b 43" "1b 5b 44" "1b 5b 33 7e" "1b 5b 32 7e" "1b 5b 5b 41"
  "1b 5b" "1b 4f" "1b 5b 31 3b" "1b 5b 39 39 39 39 39 39 39 39 7e" "1b 31" "1b 30"
  "c3 a9" "e2 95 94" ff fe c3 "e2 28" 01 02 0c 0e 1f
)
# None of them is Ctrl-C 03, Ctrl-Z 1a or Ctrl-\ 1c. "ESC 0" (F10) is there on purpose: the exit
# question then ends the program only if a "y" comes next.
start_hestiva
wait_for "When ready, hit any key\."
pid="$(program_pid)"
seed="${HARDEN_STORM_SEED:-$$}"
echo "storm seed $seed"
RANDOM=$seed
for _ in $(seq "$bursts"); do
  burst=()
  for _ in $(seq 40); do burst+=(${pieces[$((RANDOM % ${#pieces[@]}))]}); done
  tm send-keys -t e2e -H "${burst[@]}"
  sleep 0.02
done
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then
  # Still running: back to the main menu ("=" leaves the material picker, Escape clears a reply,
  # Enter answers a question, F2 asks for the menu, a space ends a pause; the exit question
  # takes Enter as "no").
  # A lone Escape acts only after the second in which a digit would make it a function key, so
  # each round waits past that; a loaded machine gets up to a minute.
  for _ in $(seq 40); do
    screen | grep -q "Choose an option:" && break
    keys = Escape
    sleep 1.2
    keys Enter F2 Space
    sleep 0.3
  done
  wait_for "Choose an option:"
  kill -TERM "$pid"
  status="$(exit_status)"
  [ "$status" = 143 ] || fail "Hestiva did not end of the SIGTERM after the storm: status $status"
else
  # Ended by F10 and "y" in the storm; the bursts after it went to the pane's shell.
  status="$(exit_status)"
  [ "$status" = 0 ] || fail "Hestiva ended during the storm with status $status"
fi
expect_terminal_restored "the storm"
echo "PASS: $bursts bursts of random keys, Hestiva whole and the terminal given back"
