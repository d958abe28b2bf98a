#!/usr/bin/env bash
# The catalogue check against planted faults, each in a fresh copy of the
# sources and catalogues: the copy as it is passes, every planted fault fails
# and the check names the text.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
check=$src/scripts/check_catalogues.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree

fresh() {
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$src/src" "$src/po" "$src/translations" "$tree/"
}
failures=0
# expect_fail DESCRIPTION TEXT: the check of the planted tree fails and
# prints TEXT.
expect_fail() {
  local what=$1 text=$2
  if bash "$check" "$tree" >"$work/out" 2>&1; then
    echo "FAIL: not caught: $what" >&2
    failures=$((failures + 1))
  elif ! grep -qF -- "$text" "$work/out"; then
    echo "FAIL: $what: the check does not name \"$text\":" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "caught: $what"
  fi
}
# A .ts entry, translated, in the form lupdate writes.
ts_message() {
  printf '<context>\n    <name>%s</name>\n    <message>\n        <source>%s</source>\n' "$1" "$2"
  printf '        <translation%s>%s</translation>\n    </message>\n</context>\n' "$3" "$4"
}
plant_ts() {
  local ts=$1
  shift
  ts_message "$@" >"$work/entry"
  sed -i "/<\/TS>/{
    r $work/entry
    d
  }" "$ts"
  echo '</TS>' >>"$ts"
}

fresh
if ! bash "$check" "$tree"; then
  echo "FAIL: the sources and catalogues as they are do not pass" >&2
  exit 1
fi

# gettext: a new text, an emptied, a fuzzy and a left-over entry.
fresh
printf '%s\n' 'const char* planted() { return rokuza::base::translate("植えた核の文"); }' \
  >>"$tree/src/core/base/io_reason.cpp"
expect_fail "a core text without English" "植えた核の文"
fresh
printf '%s\n' 'const char* kPlanted = rokuza::base::translatable("植えたCLIの文");' \
  >>"$tree/src/cli/main.cpp"
expect_fail "a CLI table text without English" "植えたCLIの文"
fresh
sed -i '/^msgid "ファイルまたはディレクトリが見つかりません"$/{n;s/.*/msgstr ""/}' \
  "$tree/po/en.po"
expect_fail "an emptied translation" "ファイルまたはディレクトリが見つかりません"
fresh
sed -i 's/^msgid "ファイルまたはディレクトリが見つかりません"$/#, fuzzy\n&/' "$tree/po/en.po"
expect_fail "a fuzzy translation" "ファイルまたはディレクトリが見つかりません"
fresh
printf '\nmsgid "もう無い文"\nmsgstr "Gone"\n' >>"$tree/po/en.po"
expect_fail "an entry the sources no longer have" "もう無い文"
fresh
printf '\n#~ msgid "廃れた文"\n#~ msgstr "Obsolete"\n' >>"$tree/po/en.po"
expect_fail "an obsolete entry kept in the file" "廃れた文"

# Qt: a new text, a vanished one, unfinished and vanished marks, and an
# unfinished entry in a hand-kept catalogue.
fresh
printf '%s\n' 'static const char* const kPlanted = QT_TRANSLATE_NOOP("Planted", "植えた画面の文");' \
  >>"$tree/src/main.cpp"
expect_fail "a desktop text without English" "植えた画面の文"
fresh
plant_ts "$tree/translations/rokuza_en.ts" Planted "消えた画面の文" "" "Gone"
expect_fail "a desktop text the sources no longer have" "消えた画面の文"
fresh
plant_ts "$tree/translations/rokuza_en.ts" Planted "消えた画面の文" ' type="vanished"' "Gone"
expect_fail "a vanished mark" 'type="vanished"'
fresh
printf '%s\n' 'static const char* const kPlanted = QT_TRANSLATE_NOOP("Planted", "未完の画面の文");' \
  >>"$tree/src/main.cpp"
plant_ts "$tree/translations/rokuza_en.ts" Planted "未完の画面の文" ' type="unfinished"' "Unfinished"
expect_fail "an unfinished desktop translation" 'type="unfinished"'
fresh
cat >"$tree/translations/rokuza_qt_ja.ts" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
</TS>
EOF
bash "$check" "$tree" >/dev/null 2>&1 || {
  echo "FAIL: a complete hand-kept catalogue is refused" >&2
  failures=$((failures + 1))
}
plant_ts "$tree/translations/rokuza_qt_ja.ts" QFileDialog "Folder" ' type="unfinished"' ""
expect_fail "an unfinished entry in a hand-kept catalogue" "rokuza_qt_ja.ts"

[ "$failures" = 0 ] || exit 1
echo "every planted fault was caught"
