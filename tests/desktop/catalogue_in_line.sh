#!/usr/bin/env bash
# The desktop program's English catalogue is in line with the sources: lupdate
# run over them (as scripts/update_catalogues.sh runs it, on a copy) finds no
# text to add and none to drop, and every text has its English.
#   catalogue_in_line.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
[ -x "$LUPDATE" ] || { echo "SKIP: no lupdate"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/translations/rokuza_en.ts" "$work/rokuza_en.ts"
cd "$src"
"$LUPDATE" -silent -locations none -I src -no-obsolete -source-language ja -target-language en \
  src/gui src/main.cpp -ts "$work/rokuza_en.ts" 2>/dev/null
if ! cmp -s "$src/translations/rokuza_en.ts" "$work/rokuza_en.ts"; then
  echo "FAIL: translations/rokuza_en.ts is not in line with the sources" \
    "(run scripts/update_catalogues.sh and translate the new texts):" >&2
  diff "$src/translations/rokuza_en.ts" "$work/rokuza_en.ts" >&2 || true
  exit 1
fi
cmake -DTS="$work/rokuza_en.ts" -P "$src/translations/check_catalogue.cmake"
echo "translations/rokuza_en.ts: in line, every text translated"
