#!/usr/bin/env bash
# Checks that every tracked C++ source keeps to .clang-format, and names those that do not.
set -uo pipefail
cd "$(dirname "$0")/.."

report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -n 32 -P "$(nproc)" clang-format --dry-run -Werror 2>&1)
[ $? -eq 0 ] && exit 0

files=$(grep -oE '^[^ :]+:[0-9]+:[0-9]+: error:' <<<"$report" | cut -d: -f1 | sort -u)
if [ -z "$files" ]; then
  echo "The format check could not run:" >&2
  echo "$report" >&2
  exit 1
fi
echo "These files differ from .clang-format; 'clang-format -i <file>' formats one:" >&2
sed 's/^/  /' <<<"$files" >&2
exit 1
