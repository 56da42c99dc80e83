#!/usr/bin/env bash
# The page with a real screen reader: Debian's Orca on a private X display (Xvfb) and D-Bus
# session, headless Chromium with its accessibility on, walking option 1 with its defaults
# (tests/web/orca_test.mjs); what Orca says is read from its debug log. The site is built and
# served as in site_test.sh. Skipped (status 77) when Orca, Xvfb, Chromium, D-Bus, the compiler
# or npm is missing, or when another Orca of this user runs (Orca starts only once per user).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=tests/web/node_setup.sh
source "$root/tests/web/node_setup.sh"
for tool in orca Xvfb dbus-daemon dbus-send emcc node npm "$chromium"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: the screen-reader test is skipped" \
      "(tools/test.sh installs orca, xvfb and chromium as root)"
    exit 77
  fi
done
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "another Orca of this user is running (Orca runs once per user): the test is skipped"
  exit 77
fi

"$root/tools/web.sh" build

install_puppeteer

work="$(mktemp -d)"
server="" xvfb="" bus="" orca="" a11y_bus=""
stop() {
  # A process of ours, by its id: asked to end, then killed if it is still there after 5 s.
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$orca"
  # The accessibility bus (its launcher, the bus, the registry) lives while the session does.
  stop "$a11y_bus"
  stop "$bus"
  stop "$xvfb"
  stop "$server"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

node "$root/hosts/web/serve.mjs" "$root/build/web/site" 0 >"$work/address" 2>"$work/server.log" &
server=$!

# A session bus of our own; everything below talks to it and to no other.
dbus-daemon --session --fork --nopidfile --print-address=4 --print-pid=5 \
  4>"$work/bus-address" 5>"$work/bus-pid" 2>"$work/bus.log"
bus="$(head -n 1 "$work/bus-pid")"
# The display: the first free one, as Xvfb reports it.
source "$root/tests/e2e/xvfb.bash"
started=0
start_xvfb 1280x1024 || started=$?
xvfb="$xpid"
for _ in $(seq 100); do
  [ -s "$work/address" ] && break
  sleep 0.05
done
address="$(head -n 1 "$work/address")"
if [ -z "$address" ] || [ "$started" != 0 ]; then
  cat "$work/server.log" "$work/xvfb.log"
  echo "FAIL: the server or Xvfb did not start"
  exit 1
fi

bus_address="$(head -n 1 "$work/bus-address")"
export DBUS_SESSION_BUS_ADDRESS="$bus_address"
# Settings in memory, files in the work folder: nothing of the user's desktop is read or written.
export GSETTINGS_BACKEND=memory HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No speech synthesiser: Orca logs each utterance all the same. It is kept from starting (or
# reaching) a speech server of the machine.
export SPEECHD_CMD=/bin/false SPEECHD_ADDRESS="unix_socket:$work/no-speech.sock"

# Orca writes its debug log in blocks; it is opened line-buffered here so that the test reads
# each utterance as it is said.
orca_log="$work/orca.log"
orca_bin="$(command -v orca)"
orca_python="$(sed -n '1s/^#! *//p' "$orca_bin")"
"${orca_python:-python3}" - "$orca_bin" "$orca_log" "$work/orca-prefs" >"$work/orca.out" 2>&1 <<'EOF' &
import builtins, runpy, sys
orca, log, prefs = sys.argv[1], sys.argv[2], sys.argv[3]
plain_open = builtins.open
def line_buffered_log(file, mode='r', *args, **kwargs):
    if file == log:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_log
sys.argv = ['orca', '--debug-file', log, '--user-prefs', prefs]
runpy.run_path(orca, run_name='__main__')
EOF
orca=$!
for _ in $(seq 600); do
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$orca_log" 2>/dev/null && break
  kill -0 "$orca" 2>/dev/null || break
  sleep 0.05
done
a11y_bus="$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
  /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus \
  2>/dev/null | awk '{print $2}')" || true
if ! grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$orca_log" 2>/dev/null; then
  cat "$work/orca.out"
  tail -n 40 "$orca_log" 2>/dev/null || true
  echo "FAIL: Orca did not start"
  exit 1
fi

HESTIVA_SITE_URL="$address" HESTIVA_CHROMIUM="$chromium" \
  HESTIVA_NODE_MODULES="$node_dir/node_modules" HESTIVA_WORK="$work" HESTIVA_ORCA_LOG="$orca_log" \
  node --test "$root/tests/web/orca_test.mjs"
