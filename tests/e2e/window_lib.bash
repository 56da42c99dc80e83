# Sourced by the window tests: starts "Hestiva --window" in $work (with the default
# INITVAL.DFV) and waits for its window. Uses the test's $work, $tools, $bin and fail; sets
# hpid to the program's process and win to its window, or skips (77) where the build has no
# window host.
open_hestiva_window() {
  cd "$work" && "$tools/initval_defaults" || fail "cannot write INITVAL.DFV"
  "$bin/Hestiva" --window >"$work/out.log" 2>&1 &
  hpid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Hestiva$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$hpid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    grep -q "no window" "$work/out.log" && { echo "SKIP: built without the window host"; exit 77; }
    fail "no window appeared"
  fi
}

# Ends the program as a user does, F10 and "y", and fails unless it ends with status 0.
end_hestiva_window() {
  xdotool key --window "$win" F10
  sleep 0.3
  xdotool key --window "$win" y Return
  for _ in $(seq 50); do kill -0 "$hpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$hpid" 2>/dev/null && fail "Hestiva did not end after F10 and y"
  local status=0
  wait "$hpid" || status=$?
  hpid=""
  [ "$status" = 0 ] || fail "exit status $status"
}
