#!/usr/bin/env bash
# SIGTERM and SIGHUP in the middle of saving: Hestiva is told to save a building of 25 surfaces
# over an element data file holding another one, load that other one and save it back, and so
# on, and is killed at a random moment. Each time the file must hold exactly the old building or
# exactly the new one, as Hestiva writes them, never a part of one; a kill that lands inside a
# save leaves only its temporary file beside it. The number of kills that landed inside a save
# is reported.
set -euo pipefail
source "$(dirname "$0")/e2e_lib.bash"
write_default_initval "$work"
rounds="${HARDEN_SAVE_ROUNDS:-24}"

# A building of 25 surfaces (23 of the user's, then the basement floor and the below-grade
# walls) in the element file layout; $1 names it and sets its areas apart.
building() {
  local tag="$1" i
  printf '%s house\r\n' "$tag"
  printf 'INDEX RECORD, 25  0  0  12000  1  23 \r\n'
  printf 'DEGREE-DAYS, 2233  1657 \r\n'
  for i in $(seq 23); do printf '"%s wall %d", %d  %d.5 \r\n' "$tag" "$i" $((100 * i + ${#tag})) "$i"; done
  printf '"Basement floor", 1200  45.45 \r\n"Below-grade walls", 840  14.93 \r\n'
  printf ' 39  30  10 \r\n 21 \r\n 3 \r\n 7 \r\n 9 \r\n 2 \r\n 14 \r\n 2 \r\n\032'
}
building Old >"$work/HOUSE.DAT"
building New >"$work/B.DAT"

# The two buildings as Hestiva itself writes them: the old one loaded at start and saved, then
# the new one loaded and saved.
start_hestiva
wait_for "When ready, hit any key\."
keys x
wait_for "Choose an option:"
keys 8 OLD.DAT Enter
wait_for "Choose an option:"
keys 9 B.DAT Enter
wait_for "Choose an option:"
keys 8 NEW.DAT Enter
wait_for "Choose an option:"
keys F10
wait_for "Are you SURE"
keys y Enter
wait_for "^EXIT=0"
for f in OLD.DAT NEW.DAT; do
  [ -s "$work/$f" ] || fail "Hestiva did not save $f"
done
grep -q "Old wall 23" "$work/OLD.DAT" || fail "OLD.DAT does not hold the old building"
grep -q "New wall 23" "$work/NEW.DAT" || fail "NEW.DAT does not hold the new building"
cp "$work/NEW.DAT" "$work/HOUSE.DAT"
cp "$work/OLD.DAT" "$work/A.DAT"
cp "$work/NEW.DAT" "$work/B.DAT"

# Saves that turn the file from one building to the other each time: the old building loaded
# and saved, the new one loaded and saved, and so on.
saves=()
for _ in $(seq 20); do saves+=(9 A.DAT Enter 8 BIG.DAT Enter 9 B.DAT Enter 8 BIG.DAT Enter); done
inside=0 old=0 new=0
for round in $(seq "$rounds"); do
  signal=TERM
  ((round % 2 == 0)) && signal=HUP
  cp "$work/OLD.DAT" "$work/BIG.DAT"
  start_hestiva
  wait_for "When ready, hit any key\."
  keys x
  wait_for "Choose an option:"
  pid="$(program_pid)"
  keys "${saves[@]}"
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill "-$signal" "$pid"
  wait_for "^EXIT="
  what="SIG$signal in round $round"
  if cmp -s "$work/BIG.DAT" "$work/OLD.DAT"; then
    old=$((old + 1))
  elif cmp -s "$work/BIG.DAT" "$work/NEW.DAT"; then
    new=$((new + 1))
  else
    fail "$what left BIG.DAT neither the old nor the new building: $(od -c "$work/BIG.DAT" | tail -3)"
  fi
  shopt -s nullglob dotglob
  leftovers=("$work"/.BIG.DAT.*)
  shopt -u nullglob dotglob
  if [ ${#leftovers[@]} -gt 0 ]; then
    inside=$((inside + 1))
    rm -f "${leftovers[@]}"
  fi
done
echo "PASS: $rounds kills while saving, the file whole every time ($old old, $new new; $inside kills landed inside a save)"
