#!/usr/bin/env bash
# setup links only what setup uses: no routine of Hestiva's options, charts, help or wiring may
# be inside the built program (they come in when setup links a library it does not need).
set -uo pipefail
program="${1:?usage: setup_symbols.sh PATH_TO_SETUP}"
[ -x "$program" ] || { echo "FAIL: no program $program"; exit 1; }
command -v nm >/dev/null || { echo "SKIP: nm is not installed"; exit 77; }
symbols=$(nm -C "$program") || { echo "FAIL: nm cannot read $program"; exit 1; }
foreign=$(grep -E 'hestiva::(calculators|building|elementfiles|help|charts|wiring)::' <<<"$symbols")
if [ -n "$foreign" ]; then
  echo "FAIL: setup holds routines it does not use:"
  head -20 <<<"$foreign"
  exit 1
fi
# The check looks at the right names: setup's own routines are there.
grep -q 'hestiva::setup::' <<<"$symbols" || { echo "FAIL: no setup routine found in $program"; exit 1; }
echo "setup holds no routine of Hestiva's options"
