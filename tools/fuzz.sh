#!/usr/bin/env bash
# Short bounded fuzzing runs of every harness (tools/fuzz/<name>.cpp), all at once: builds the
# fuzz configuration with clang, then runs each fuzz_<name> for the given time from its seed
# corpus (tests/fuzz/corpus/<name>) and dictionary (tests/fuzz/<name>.dict, if there is one).
# Exits non-zero if any harness found a crash, a hang, a leak or a stray exception.
#
#   tools/fuzz.sh [--seconds N] [--build-dir DIR] [--no-build] [name ...]
#
# --seconds N    time per harness (default 45); the harnesses run in parallel
# --build-dir    the fuzz build (default build/fuzz)
# --no-build     use the harnesses already built there
# name ...       only these harnesses (default: every one)
#
# What a run leaves, under the build dir: fuzz-corpus/<name>/ (the inputs it found, kept for the
# next run), fuzz-artifacts/<name>/ (crash-*, timeout-*, leak-* inputs), fuzz-logs/<name>.log.
# Replay a found input with  <build-dir>/tools/fuzz_<name> <artifact>.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

seconds=45
build="$root/build/fuzz"
do_build=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --build-dir) build="$(realpath -m "$2")"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  for harness in tools/fuzz/*.cpp; do names+=("$(basename "$harness" .cpp)"); done
fi

if [ "$do_build" = 1 ]; then
  CXX="${FUZZ_CXX:-clang++}" cmake -S "$root" -B "$build" -DHESTIVA_FUZZ=ON -DHESTIVA_TESTS=OFF \
    -DHESTIVA_WINDOW=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  targets=()
  for name in "${names[@]}"; do targets+=("fuzz_$name"); done
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >/dev/null
fi

pids=()
for name in "${names[@]}"; do
  program="$build/tools/fuzz_$name"
  [ -x "$program" ] || { echo "fuzz.sh: $program is not built" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts" "$build/fuzz-logs"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [ -f "$root/tests/fuzz/$name.dict" ] && args+=(-dict="$root/tests/fuzz/$name.dict")
  seeds=()
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds+=("$root/tests/fuzz/corpus/$name")
  "$program" "${args[@]}" "$corpus" "${seeds[@]}" >"$build/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for k in "${!names[@]}"; do
  name="${names[$k]}"
  log="$build/fuzz-logs/$name.log"
  if wait "${pids[$k]}"; then
    runs=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')
    echo "fuzz_$name: ok ($runs inputs in ${seconds} s)"
  else
    failed=1
    echo "fuzz_$name: FAILED (log $log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|ALARM|.*Hestiva stopped|.*escaped)' \
      "$log" | head -20 || true
  fi
done
exit "$failed"
