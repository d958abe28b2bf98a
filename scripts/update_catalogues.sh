#!/usr/bin/env bash
# Brings the English catalogues in line with the sources: a new text comes in
# untranslated, a text the code no longer has goes.  Translate the new ones
# (po/en.po for the core and rokuza-cli, translations/rokuza_en.ts for the
# desktop program); the build refuses a catalogue with either left over.
#   bash scripts/update_catalogues.sh
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
find src/core src/cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
  xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=translate \
    --keyword=translatable --no-location --sort-output --no-wrap \
    --package-name=rokuza -o "$pot" -f -
msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-location --sort-output \
  --no-wrap po/en.po "$pot"
msgattrib --no-obsolete --no-wrap --sort-output -o po/en.po po/en.po
# -I src: lupdate finds the headers, so tr() gets the class's full name as
# its context, as the running program looks it up.
"$LUPDATE" -silent -locations none -no-obsolete -source-language ja -target-language en -I src \
  src/gui src/main.cpp -ts translations/rokuza_en.ts
