#!/usr/bin/env bash
# The command line of both programs, under their build names (Hestiva, setup) and their
# installed names (hestiva, hestiva-setup, here links to the built programs): --help names the
# program as started and the other program as the user reaches it, every line within 80
# columns; an unknown option, an argument or a second option is named on standard error with
# the usage line, status 2. Then Hestiva in a folder without INITVAL.DFV, and with a short
# one: after the program's own message and the terminal's restore, one line on standard error
# names the file and how to make one.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"

ln -s "$hestiva" "$work/hestiva"
ln -s "$setup" "$work/hestiva-setup"
usage_of() { echo "Usage: $1 [--window | --desktop | --help | --version]"; }

# name, the program to run, and what its help says of the other program.
while read -r name program mention; do
  out="$("$program" --help)" || fail "$name --help ended with $?"
  [ "$(head -n 1 <<<"$out")" = "$(usage_of "$name")" ] || fail "$name --help begins \"$(head -n 1 <<<"$out")\""
  long="$(awk 'length($0) > 80' <<<"$out")"
  [ -z "$long" ] || fail "$name --help has lines wider than 80 columns: $long"
  grep -q -- "--desktop" <<<"$out" || fail "$name --help names no --desktop"
  tr '\n' ' ' <<<"$out" | grep -Fq "$mention" || fail "$name --help does not say \"$mention\": $out"
  "$program" --version | grep -qx "$name 1.20" || fail "$name --version says $("$program" --version)"

  # the arguments | the first line on standard error
  while IFS='|' read -r args first; do
    status=0
    # shellcheck disable=SC2086
    "$program" $args >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" = 2 ] || fail "$name $args ended with $status, not 2"
    [ ! -s "$work/out" ] || fail "$name $args wrote on standard output: $(cat "$work/out")"
    want="$(printf '%s\n%s' "$name: $first" "$(usage_of "$name")")"
    [ "$(cat "$work/err")" = "$want" ] || fail "$name $args said
$(cat "$work/err")
expected
$want"
  done <<EOF2
--bogus|unknown option '--bogus'
-x|unknown option '-x'
--window --bogus|unknown option '--bogus'
INITVAL.DFV|unexpected argument 'INITVAL.DFV'
--window --help|one option at a time ('--help')
EOF2
done <<EOF1
Hestiva $hestiva (written by setup)
setup $setup where Hestiva reads them
hestiva $work/hestiva (written by hestiva-setup)
hestiva-setup $work/hestiva-setup where hestiva reads them
EOF1

# No INITVAL.DFV, then a short one: the program's own message stands as it was ("File not
# found", "Input past end") on the terminal given back, and one line on standard error follows.
empty="$work/empty"
mkdir "$empty"
# the file's bytes (none: no file) | the program's message | the line on standard error
while IFS='|' read -r make message hint; do
  rm -f "$empty/INITVAL.DFV"
  [ "$make" = none ] || printf '%s' "$make" >"$empty/INITVAL.DFV"
  start_in_pane "$empty" "'$hestiva' 2>'$work/err'"
  wait_for "^EXIT="
  [ "$(exit_status)" = 1 ] || fail "Hestiva without a readable INITVAL.DFV ended with $(exit_status)"
  expect_terminal_restored "Hestiva stopped at start"
  screen | grep -qx "$message" || fail "the terminal does not show \"$message\""
  [ "$(wc -l <"$work/err")" = 1 ] || fail "standard error holds $(wc -l <"$work/err") lines: $(cat "$work/err")"
  grep -Fqx "$hint" "$work/err" || fail "standard error says
$(cat "$work/err")
expected
$hint"
done <<EOF3
none|File not found|Hestiva: there is no INITVAL.DFV in $empty: make one with setup in that folder, or start with ./tools/run.sh, which writes the default.
1|Input past end|Hestiva: $empty/INITVAL.DFV could not be read: write a new one with setup in that folder.
EOF3
echo "PASS: the command line and the stop without INITVAL.DFV"
