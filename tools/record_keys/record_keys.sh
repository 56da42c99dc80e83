#!/usr/bin/env bash
# Records what real terminals send for the keys the program reads: each terminal is started
# under a virtual display with key_logger.py inside, xdotool presses the keys one by one, and
# the bytes of each press are printed as one line "terminal mode key hex". Modes: "normal" (the
# terminal as it starts) and "host" (keypad in application mode and Alt sending ESC, as the
# terminal host sets them). Needs Xvfb, xdotool and the terminals (Debian: xterm rxvt-unicode
# stterm mlterm kitty konsole gnome-terminal xfce4-terminal); a terminal that is not installed is skipped.
# The results go into the recorded-keys table of tests/hosts/key_decoder_test.cpp.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
# A display of its own: the server picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$out"' EXIT
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$out/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

keys=(${RECORD_KEYS:-F1 F2 F3 F4 F5 F6 F7 F8 F9 Up Down Right Left Home End Delete Escape alt+1 alt+0})

start_terminal() {
  local name="$1" log="$2" mode="$3"
  local cmd=(python3 "$here/key_logger.py" "$log" "$mode")
  case "$name" in
    xterm) xterm -e "${cmd[@]}" ;;
    urxvt) urxvt -e "${cmd[@]}" ;;
    st) stterm -e "${cmd[@]}" ;;
    mlterm) mlterm -e "${cmd[@]}" ;;
    kitty) kitty --config NONE "${cmd[@]}" ;;
    konsole) dbus-run-session -- konsole --nofork -e "${cmd[@]}" ;;
    gnome-terminal) dbus-run-session -- gnome-terminal --wait -- "${cmd[@]}" ;;
    xfce4-terminal) dbus-run-session -- xfce4-terminal --disable-server -x "${cmd[@]}" ;;
  esac
}

binary_of() {
  case "$1" in
    st) echo stterm ;;
    *) echo "$1" ;;
  esac
}

for name in ${RECORD_TERMINALS:-xterm urxvt st mlterm kitty konsole gnome-terminal xfce4-terminal}; do
  command -v "$(binary_of "$name")" >/dev/null || { echo "# $name: not installed" >&2; continue; }
  for mode in ${RECORD_MODES:-normal host}; do
    log="$out/$name-$mode"
    start_terminal "$name" "$log" "$mode" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do [ -e "$log.ready" ] && break; sleep 0.05; done
    if [ ! -e "$log.ready" ]; then
      echo "# $name: did not start" >&2
      kill "$pid" 2>/dev/null || true
      continue
    fi
    sleep 0.5
    wid="$(xdotool getactivewindow 2>/dev/null || xdotool search --onlyvisible --name . | tail -1)"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool mousemove --window "$wid" 40 40
    pressed="$out/$name-$mode.keys"
    : >"$pressed"
    press() {
      # The terminal gets the focus back first: a key it keeps may have opened a window.
      xdotool windowfocus --sync "$wid" 2>/dev/null || true
      echo "$(date +%s%3N) $2" >>"$pressed"
      xdotool key --clearmodifiers "$1"
    }
    for key in "${keys[@]}"; do
      press "$key" "$key"
      sleep 0.25
    done
    # Escape and then 6 as two presses a moment apart.
    press Escape "Escape,then"
    sleep 0.3
    press 6 "6,0.3s-later"
    sleep 0.25
    # F10 last: a terminal that keeps it opens its menu, which takes the keys after it until an
    # Escape closes it.
    press F10 F10
    sleep 0.4
    press Escape "Escape,after-F10"
    sleep 0.25
    xdotool type q
    for _ in $(seq 100); do [ -e "$log" ] && break; sleep 0.05; done
    wait "$pid" 2>/dev/null || true
    [ -e "$log" ] || { echo "# $name $mode: no log" >&2; continue; }
    sed -n '1,2p' "$log" | sed "s/^/# $name $mode: /"
    # Each chunk belongs to the last key pressed before it came; a key with no chunk sent
    # nothing the program could see (the terminal kept it).
    tail -n +3 "$log" | awk -v name="$name" -v mode="$mode" -v keys="$pressed" '
      BEGIN { n = 0; while ((getline line < keys) > 0) { split(line, f, " "); at[++n] = f[1]; key[n] = f[2] } }
      { for (i = n; i >= 1 && at[i] > $1; i--) {} if (i >= 1) got[i] = got[i] $2 }
      END { for (i = 1; i <= n; i++) print name, mode, key[i], (i in got) ? got[i] : "(nothing)" }'
  done
done
