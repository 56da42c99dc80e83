#!/usr/bin/env bash
# Static checks of the product code (every source file of the program's folders, not the tests
# or the tools) with clang-tidy and the repo's .clang-tidy, on the compile commands of a clang
# build. Prints each finding and exits 1 if there is one.
#
#   tools/tidy.sh [--build-dir DIR] [--jobs N]
#
# --build-dir  a build configured with clang (default build/clang-release, configured by its
#              preset when it has no compile_commands.json yet; nothing needs to be built)
# --jobs N     files checked at once (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build="$root/build/clang-release"
jobs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build="$(realpath -m "$2")"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tidy.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

tidy=""
for candidate in clang-tidy-14 clang-tidy; do
  command -v "$candidate" >/dev/null && { tidy="$(command -v "$candidate")"; break; }
done
runner=""
for candidate in run-clang-tidy-14 run-clang-tidy; do
  command -v "$candidate" >/dev/null && { runner="$(command -v "$candidate")"; break; }
done
if [ -z "$tidy" ] || [ -z "$runner" ]; then
  echo "tidy.sh: clang-tidy is not installed (Debian: clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  [ "$build" = "$root/build/clang-release" ] || { echo "tidy.sh: no $build/compile_commands.json" >&2; exit 2; }
  cmake --preset clang-release >/dev/null
fi

# The product's folders; the tests, the tools and the build's own files stay out. The browser
# host's files that need the browser build's headers are not in a native build's commands.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
product = ("console/", "shell/", "calculators/", "building/", "charts/", "elementfiles/",
           "setup/", "help/", "hosts/", "programs/")
root = sys.argv[2]
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.startswith(product) and path not in seen:
        seen.add(path)
        print(path)
PY
)
[ ${#files[@]} -gt 0 ] || { echo "tidy.sh: no product files in $build/compile_commands.json" >&2; exit 2; }

# run-clang-tidy takes each argument as a pattern: the paths, their dots escaped, anchored.
patterns=()
for file in "${files[@]}"; do patterns+=("^${file//./\\.}\$"); done
start=$SECONDS
status=0
output="$("$runner" -quiet -j "$jobs" -clang-tidy-binary "$tidy" -p "$build" "${patterns[@]}" 2>&1)" ||
  status=1
# Keep the findings; drop the runner's command lines and clang-tidy's counts of what it hid.
printf '%s\n' "$output" | sed 's/\x1b\[[0-9;]*m//g' |
  grep -Ev '^([^ ]*clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Enabling alpha)' || true
if [ "$status" = 0 ]; then
  echo "tidy: ${#files[@]} files clean ($((SECONDS - start)) s, $jobs at once)"
else
  echo "tidy: findings above (${#files[@]} files, $((SECONDS - start)) s)"
fi
exit "$status"
