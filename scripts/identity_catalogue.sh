#!/usr/bin/env bash
# The Japanese catalogue: every text of the template its own translation, as
# the texts are written in Japanese.  No date goes in, so that the same
# sources build the same file.
#   identity_catalogue.sh TEMPLATE.pot OUT.mo
set -euo pipefail
pot=$1
out=$2
po=$(mktemp --suffix=.po)
trap 'rm -f "$po"' EXIT
msgen --no-wrap -o "$po" "$pot"
sed -i -e '0,/^msgid/{/^#, fuzzy$/d}' -e '/^"POT-Creation-Date: /d' -e '/^"PO-Revision-Date: /d' \
  -e 's/^"Last-Translator: .*"$/"Last-Translator: Rokuza Project <maintainers@rokuza.jp>\\n"/' \
  -e 's/^"Language-Team: .*"$/"Language-Team: Japanese\\n"/' \
  -e 's/^"Language: .*"$/"Language: ja\\n"/' \
  -e 's/^"Content-Transfer-Encoding: .*"$/&\n"Plural-Forms: nplurals=1; plural=0;\\n"/' "$po"
# Without dates the header check would complain: only the texts are checked.
msgfmt --check-format --check-domain -o "$out" "$po"
