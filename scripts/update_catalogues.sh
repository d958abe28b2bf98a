#!/usr/bin/env bash
# Brings the English catalogues in line with the sources: a new text comes in
# untranslated, a text the code no longer has goes.  Translate the new ones
# (po/en.po for the core and rokuza-cli, translations/rokuza_en.ts for the
# desktop program); the build refuses a catalogue with either left over
# (scripts/check_catalogues.sh).
#   bash scripts/update_catalogues.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/catalogue_sources.sh
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
extract_pot "$pot"
msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-location --sort-output \
  --no-wrap po/en.po "$pot"
msgattrib --no-obsolete --no-wrap --sort-output -o po/en.po po/en.po
while read -r ts; do
  run_lupdate "$ts"
done < <(lupdate_ts_files)
