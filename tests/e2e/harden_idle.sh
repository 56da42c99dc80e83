#!/usr/bin/env bash
# Hestiva waits for people without using the processor: at the welcome screen, the main menu, a
# question and a help page its CPU time (user + system, /proc/<pid>/stat) over 3 s of waiting
# grows by less than 2 clock ticks. Also measures the time from start to the first frame (the
# welcome screen showing in the pane) and fails only beyond a generous 2 s.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"
wait_seconds="${HARDEN_IDLE_SECONDS:-3}"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Start-up: from asking tmux for the pane to the welcome screen on it, the best of three
# (tmux's own start and the 20 ms polling are in the figure too).
best=999999
for _ in 1 2 3; do
  t0="$(now_ms)"
  start_hestiva
  wait_for "When ready, hit any key\." 400
  t1="$(now_ms)"
  ((t1 - t0 < best)) && best=$((t1 - t0))
done
echo "start to first frame: $best ms"
((best < 2000)) || fail "the first frame took $best ms"

idle() {
  local where="$1" pid before after
  pid="$(program_pid)"
  sleep 0.5  # let the screen settle: drawing it is work, waiting is not
  before="$(cpu_ticks "$pid")"
  sleep "$wait_seconds"
  after="$(cpu_ticks "$pid")"
  echo "idle at the $where: $((after - before)) ticks in $wait_seconds s"
  ((after - before < 2)) || fail "Hestiva used $((after - before)) ticks of CPU waiting at the $where"
}

idle "welcome screen"
keys x
wait_for "Choose an option:"
idle "main menu"
keys 1
wait_for "BATH/SHOWER"
keys 2
idle "question"
keys F1
wait_for "This mode is used to calculate"
idle "help page"
echo "PASS: no CPU used while waiting"
