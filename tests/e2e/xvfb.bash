# Sourced by the tests that need a virtual X display. start_xvfb WIDTHxHEIGHT [server options]
# starts Xvfb on a display number the server picks itself (tests run in parallel, and a number
# chosen by looking for a free one can be taken by another test before its server starts), sets
# xpid and exports DISPLAY. Returns 1 when the server did not start within 10 s; what it said is
# in $work/xvfb.log. Needs $work.
start_xvfb() {
  local geometry="$1" number=""
  shift
  Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp "$@" 3>"$work/xvfb.display" \
    >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    number="$(head -n 1 "$work/xvfb.display" 2>/dev/null)"
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
}
