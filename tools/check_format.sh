#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as the repo's .clang-format says
# (clang-format --dry-run --Werror) and names each file that is not; exits 1 if there is one.
#
#   tools/check_format.sh [--fix]      --fix formats those files in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check_format: clang-format is not installed" >&2; exit 2; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
                         '*.cpp' '*.cc' '*.h' '*.hpp' | sort -u)
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \
                         \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
                         -print | sed 's|^\./||' | sort)
fi
existing=()
for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
if [ "${1:-}" = --fix ]; then
  clang-format -i "${existing[@]}"
  exit 0
fi
# clang-format reports each fault as "file:line:column: error: ..."; the files are what matters.
mapfile -t unformatted < <(printf '%s\0' "${existing[@]}" |
  xargs -0 -n 50 -P 4 clang-format --dry-run --Werror 2>&1 >/dev/null |
  grep -Eo '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u || true)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (fix with tools/check_format.sh --fix):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "check_format: ${#existing[@]} C++ files formatted"
