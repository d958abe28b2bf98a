#!/usr/bin/env bash
# Fails when a catalogue is not complete, and says which texts are wrong:
#   po/en.po            a text of src/core or src/cli it lacks, an entry that
#                       is untranslated or fuzzy, or one the sources no
#                       longer have;
#   translations/*.ts   those lupdate keeps: a text of the desktop program
#                       they lack, one the sources no longer have, an
#                       unfinished, vanished or obsolete entry; the hand-kept
#                       ones (rokuza_qt_*.ts): an unfinished entry.
# The sources are read as scripts/update_catalogues.sh reads them; running it
# and translating the new texts mends every complaint.
# Usage: check_catalogues.sh [SOURCE_ROOT] [--no-qt] [--pot FILE]
#   --no-qt     only po/en.po (a build without the desktop program)
#   --pot FILE  also writes the template the check read to FILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=""
qt=1
pot_out=""
while [ $# -gt 0 ]; do
  case $1 in
    --no-qt) qt=0 ;;
    --pot)
      pot_out=$(realpath -m "$2")
      shift
      ;;
    *) root=$1 ;;
  esac
  shift
done
cd "${root:-$here/..}"
. "$here/catalogue_sources.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0

# The texts of a PO file's entries, one a line ("context | text" where there
# is a context), escapes as the file writes them; obsolete entries too.
texts() {
  awk '
    function flush() {
      if (have && id != "") print (ctx != "" ? ctx " | " : "") id
      have = 0; ctx = ""; id = ""; part = ""
    }
    { sub(/^#~ /, "") }
    /^msgctxt / { flush(); part = "ctx"; ctx = q($0); next }
    # lconvert writes a Qt context as "Context|comment".
    /^msgid / && part == "ctx" { sub(/\|$/, "", ctx) }
    /^msgid / { if (part != "ctx") flush(); part = "id"; have = 1; id = q($0); next }
    /^msgstr/ { part = "str"; next }
    /^"/ { if (part == "id") id = id q($0); else if (part == "ctx") ctx = ctx q($0); next }
    function q(s) { sub(/^[^"]*"/, "", s); sub(/"$/, "", s); return s }
    END { flush() }
  ' "$1"
}

# complain FILE WHAT PO: prints WHAT and the texts of PO, when it has any.
complain() {
  local file=$1 what=$2 po=$3
  if [ -s "$po" ] && [ -n "$(texts "$po")" ]; then
    echo "$file: $what:" >&2
    texts "$po" | sed 's/^/  /' >&2
    bad=1
  fi
}

# check_po FILE DEF.po REF.pot: DEF against the texts of REF.
check_po() {
  local file=$1 def=$2 ref=$3
  msgmerge --quiet --force-po --no-fuzzy-matching --no-wrap -o "$work/merged.po" "$def" "$ref"
  msgattrib --force-po --untranslated --no-obsolete --no-wrap -o "$work/untranslated.po" "$work/merged.po"
  complain "$file" "texts of the sources without a translation" "$work/untranslated.po"
  msgattrib --force-po --only-fuzzy --no-obsolete --no-wrap -o "$work/fuzzy.po" "$def"
  complain "$file" "fuzzy translations" "$work/fuzzy.po"
  msgattrib --force-po --only-obsolete --no-wrap -o "$work/obsolete.po" "$work/merged.po"
  complain "$file" "texts the sources no longer have" "$work/obsolete.po"
}

# gettext: po/en.po against the template of the sources.
extract_pot "$work/rokuza.pot"
if [ -n "$pot_out" ]; then cp "$work/rokuza.pot" "$pot_out"; fi
check_po po/en.po po/en.po "$work/rokuza.pot"
stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null po/en.po 2>&1) || {
  echo "po/en.po: $stats" >&2
  bad=1
}
if [[ $stats == *fuzzy* || $stats == *untranslated* ]]; then
  echo "po/en.po: $stats" >&2
  bad=1
fi

# Qt: each .ts against what lupdate makes of a copy of it.
if [ "$qt" = 1 ]; then
  LCONVERT=${LCONVERT:-$(dirname "$LUPDATE")/lconvert}
  # A hand-kept catalogue is only read for unfinished entries.
  lupdate_ts_files >"$work/kept_by_lupdate"
  for ts in translations/*.ts; do
    [ -e "$ts" ] || continue
    marks='unfinished|vanished|obsolete'
    grep -qxF "$ts" "$work/kept_by_lupdate" || marks=unfinished
    if grep -nE "type=\"($marks)\"" "$ts" >"$work/marks"; then
      echo "$ts: entries marked ${marks//|/, } (line: entry):" >&2
      sed 's/^/  /' "$work/marks" >&2
      bad=1
    fi
  done
  while read -r ts; do
    lang=${ts##*/rokuza_}
    lang=${lang%.ts}
    cp "$ts" "$work/copy.ts"
    run_lupdate "$work/copy.ts" "$lang" >"$work/lupdate.log" 2>&1 || {
      cat "$work/lupdate.log" >&2
      exit 1
    }
    "$LCONVERT" -i "$ts" -of po -o "$work/repo.po"
    "$LCONVERT" -i "$work/copy.ts" -of po -o "$work/sources.po"
    msgattrib --force-po --no-obsolete -o "$work/sources.pot" "$work/sources.po"
    check_po "$ts" "$work/repo.po" "$work/sources.pot"
  done < <(lupdate_ts_files)
fi

if [ "$bad" != 0 ]; then
  echo "Run scripts/update_catalogues.sh and translate what it brings in." >&2
  exit 1
fi
