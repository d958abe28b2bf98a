#!/usr/bin/env bash
# The desktop program's English catalogue is in line with the sources: lupdate
# run over them (as scripts/update_catalogues.sh runs it, on a copy) finds no
# text to add and none to drop, and every text has its English; the build's
# check of both Qt catalogues passes them and refuses a planted leftover.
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
check() { cmake -DTS="$1" -P "$src/translations/check_catalogue.cmake"; }
check "$work/rokuza_en.ts"
check "$src/translations/rokuza_qt_ja.ts"
# The build's check refuses a message left unfinished, obsolete or empty.
for planted in '<translation type="unfinished"></translation>' \
  '<translation type="vanished">x</translation>' '<translation></translation>'; do
  awk -v p="$planted" '!done && /<translation>/ { sub(/<translation>.*<\/translation>/, p); done = 1 } 1' \
    "$work/rokuza_en.ts" >"$work/planted.ts"
  if check "$work/planted.ts" 2>/dev/null; then
    echo "FAIL: the catalogue check let $planted through" >&2
    exit 1
  fi
done
echo "translations: in line, every text translated"
