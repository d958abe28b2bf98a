#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (.clang-format
# at the root) makes of it, and names the files.  Fix with clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
count=$(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc' | wc -l)
if ! git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc' |
    xargs -0 -r -n 16 -P "$(nproc)" clang-format --dry-run --Werror 2>"$log"; then
  echo "clang-format: not formatted (clang-format -i FILE):" >&2
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' "$log" | sort -u >&2
  exit 1
fi
echo "clang-format: $count files formatted"
