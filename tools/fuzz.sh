#!/usr/bin/env bash
# Short bounded fuzzing runs of every harness (tools/fuzz/<name>.cpp), all at once: builds the
# fuzz configuration with clang, then runs each fuzz_<name> for the given time from its seed
# corpus (tests/fuzz/corpus/<name>), dictionary (tests/fuzz/<name>.dict, if there is one) and
# libFuzzer options (tests/fuzz/<name>.options, one a line, if there are any).
# Exits non-zero if any harness found a crash, a hang, a leak or a stray exception.
#
#   tools/fuzz.sh [--seconds N | --runs N] [--jobs N] [--build-dir DIR] [--no-build] [name ...]
#
# --seconds N    time per harness (default 45); the harnesses run in parallel
# --runs N       instead of a time, this many inputs per harness (shared out among its jobs)
# --jobs N       processes per harness, sharing its corpus (default 1); each takes one core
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
runs=""
jobs=1
build="$root/build/fuzz"
do_build=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build-dir) build="$(realpath -m "$2")"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

# Each harness runs as `jobs` processes sharing one corpus folder (each picks up what the others
# find); with --runs, the inputs are shared out among them.
pids=()
logs=()
for name in "${names[@]}"; do
  program="$build/tools/fuzz_$name"
  [ -x "$program" ] || { echo "fuzz.sh: $program is not built" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts" "$build/fuzz-logs"
  args=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/")
  if [ -n "$runs" ]; then
    args+=(-runs=$(((runs + jobs - 1) / jobs)))
  else
    args+=(-max_total_time="$seconds")
  fi
  [ -f "$root/tests/fuzz/$name.dict" ] && args+=(-dict="$root/tests/fuzz/$name.dict")
  if [ -f "$root/tests/fuzz/$name.options" ]; then
    while read -r option; do
      case "$option" in '' | '#'*) ;; *) args+=("$option") ;; esac
    done <"$root/tests/fuzz/$name.options"
  fi
  seeds=()
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds+=("$root/tests/fuzz/corpus/$name")
  for ((job = 1; job <= jobs; job++)); do
    log="$build/fuzz-logs/$name.log"
    [ "$jobs" -gt 1 ] && log="$build/fuzz-logs/$name.$job.log"
    "$program" "${args[@]}" -seed=$((job * 7919 + $$)) "$corpus" "${seeds[@]}" >"$log" 2>&1 &
    pids+=($!)
    logs+=("$name $log")
  done
done

# Waits for every process, then sums each harness's figures over its jobs.
failed=0
declare -A units edges secs broken
for k in "${!pids[@]}"; do
  read -r name log <<<"${logs[$k]}"
  if ! wait "${pids[$k]}"; then
    failed=1
    broken[$name]="${broken[$name]:-} $log"
  fi
  n=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
  t=$(grep -Eo '^stat::average_exec_per_sec: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
  c=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+' || echo 0)
  units[$name]=$((${units[$name]:-0} + n))
  secs[$name]=$((${secs[$name]:-0} + t))
  [ "$c" -gt "${edges[$name]:-0}" ] && edges[$name]=$c
done
for name in "${names[@]}"; do
  if [ -z "${broken[$name]:-}" ]; then
    echo "fuzz_$name: ok (${units[$name]} inputs, ${secs[$name]} a second, ${edges[$name]:-0} edges covered, $jobs job(s))"
  else
    echo "fuzz_$name: FAILED (log${broken[$name]})"
    for log in ${broken[$name]}; do
      grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|ALARM|.*Hestiva stopped|.*escaped)' \
        "$log" | head -20 || true
    done
  fi
done
exit "$failed"
