#!/usr/bin/env bash
# Fails when a file includes a header of a room above its own.  The GUI rooms
# stand in this order (a room may include its own, platform's and those of a
# lower rank):
#   platform (0) <- passwords, secfile (1) <- editor, fileops (2) <- app (3)
# The core includes nothing of gui or cli.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    platform) echo 0 ;;
    passwords | secfile) echo 1 ;;
    editor | fileops) echo 2 ;;
    app) echo 3 ;;
    *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r line; do
  file=${line%%:*}
  target=$(sed -E 's/.*#include "gui\/([^/]+)\/.*/\1/' <<<"$line")
  room=$(cut -d/ -f3 <<<"$file")
  [ "$room" = "$target" ] && continue
  from=$(rank "$room")
  to=$(rank "$target")
  if [ "$from" -lt 0 ] || [ "$to" -lt 0 ] || [ "$to" -ge "$from" ]; then
    echo "include order: $file (room $room) includes gui/$target" >&2
    bad=1
  fi
done < <(grep -rnE '^\s*#\s*include\s+"gui/' src/gui --include='*.cpp' --include='*.h' || true)

if grep -rnE '^\s*#\s*include\s+"(gui|cli)/' src/core --include='*.cpp' --include='*.h' >&2; then
  echo "include order: the core includes gui or cli" >&2
  bad=1
fi

if [ "$bad" -ne 0 ]; then
  echo "check_includes: a room includes a header of a room above it" >&2
  exit 1
fi
echo "check_includes: ok"
