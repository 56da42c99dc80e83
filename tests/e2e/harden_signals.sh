#!/usr/bin/env bash
# SIGTERM, SIGHUP and Ctrl-C at every kind of screen of Hestiva (the welcome drawing, the main
# menu, a question with a half-typed reply, a help page, the pie and bar charts, the material
# picker, the exit question): the program ends with the signal's status and gives the terminal
# back: the main screen with nothing of Hestiva on it, default colours, the cursor shown, and
# the line modes (icanon, echo, isig, icrnl, opost) on again.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"

# Each screen: the keys after the welcome screen (tmux key names, space separated) and a line
# it shows once it is there.
# shellcheck disable=SC2034
declare -A screen_keys=(
  [welcome]=""
  [menu]="x"
  [question]="x 1 1 2"
  [help]="x F1"
  [pie]="x 1 Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter g Enter Enter y Enter"
  [bars]="x 2 Enter Enter Enter y Enter"
  [picker]="x 3 T Enter Enter Enter Enter Enter Enter Enter Enter W Enter 1 0 Enter F1"
  [exit]="x F10"
)
declare -A screen_shows=(
  [welcome]="When ready, hit any key\."
  [menu]="Choose an option:"
  [question]="BATH/SHOWER +\[ +21\.00 \] 12"
  [help]="This program calculates"
  [pie]="W h e n   r e a d y"
  [bars]="When ready, hit any key\."
  [picker]="Enter = to accept current R-value"
  [exit]="Are you SURE you want to exit\?"
)
order=(welcome menu question help pie bars picker exit)

declare -A status_of=([TERM]=143 [HUP]=129 [INT]=130)
checked=0
for name in "${order[@]}"; do
  for signal in TERM HUP INT; do
    start_hestiva
    wait_for "When ready, hit any key\."
    for key in ${screen_keys[$name]}; do keys "$key"; done
    wait_for "${screen_shows[$name]}"
    [ "$name" = bars ] && wait_for "Dec"
    [ "$(tm display -p -t e2e '#{alternate_on}')" = 1 ] || fail "$name: not on the alternate screen"
    if [ "$signal" = INT ]; then
      keys C-c  # the break key, as the terminal sends it
    else
      kill "-$signal" "$(program_pid)"
    fi
    what="$signal at the $name screen"
    wait_for "^EXIT="
    got="$(screen | grep -E '^EXIT=' | head -1)"
    [ "$got" = "EXIT=${status_of[$signal]}" ] || fail "$what: $got, expected EXIT=${status_of[$signal]}"
    expect_terminal_restored "$what"
    # The shell's screen: only the shell's own lines (its note of the signal, the status) in
    # the terminal's own colours (no escape sequence in the captured cells), nothing of Hestiva.
    shown="$(tm capture-pane -e -p -t e2e)"
    [[ "$shown" == *$'\e'* ]] && fail "$what left colours or attributes on: $(printf %q "$shown")"
    grep -qx "EXIT=${status_of[$signal]}" <<<"$shown" || fail "$what: no EXIT line of its own"
    grep -Eq 'Mode is|Hestiva \(|hit any key|SURE|option|R-value|[^ -~]' <<<"$shown" &&
      fail "$what left Hestiva's screen on the shell's"
    checked=$((checked + 1))
  done
done
echo "PASS: the terminal restored after $checked signals at ${#order[@]} screens"
