#!/usr/bin/env bash
# The cipher types every place offers are the ones the programs take: the
# completion of --type (also "--type=") for each command, and the manual
# pages, the --help of both programs, the package description and the
# metainfo, which all name nine types.
#   bash tests/packaging/type_lists.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
cli=$build/rokuza-cli
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ROKUZA_HOME=$work/home

# The types a command takes: those not refused as a usage error (status 2).
accepted() {
  local n out=()
  for n in 0 1 2 3 4 5 6 7 8 9 10; do
    set +e
    "$@" "$n" </dev/null >/dev/null 2>&1
    local st=$?
    set -e
    [ "$st" -eq 2 ] || out+=("$n")
  done
  echo "${out[*]}"
}
# encrypt reads no file before its type is judged: a missing input fails later.
encrypt_types=$(accepted bash -c '"$0" encrypt "$1" "$2" --password-file /nonexistent '"$work"'/no-in '"$work"'/out.SEC' "$cli" --type)
cipher_types=$(accepted "$cli" cipher encode --type)
[ "$encrypt_types" = "1 2 3 4 5 6 7 8 9" ] || fail "encrypt takes types: $encrypt_types"
[ "$cipher_types" = "1 2 3 4 5 6 7 8" ] || fail "cipher takes types: $cipher_types"

# What bash completion offers after "--type " and "--type=".
completed() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    _rokuza_cli rokuza-cli
    printf "%s\n" "${COMPREPLY[@]}" | sort -n | tr "\n" " " | sed "s/ $//"
  ' "$src/completion/rokuza-cli.bash" "$1"
}
for form in "--type " "--type="; do
  got=$(completed "rokuza-cli encrypt $form")
  [ "$got" = "$encrypt_types" ] || fail "completion of encrypt $form: '$got'"
  got=$(completed "rokuza-cli cipher encode $form")
  [ "$got" = "$cipher_types" ] || fail "completion of cipher encode $form: '$got'"
done
# File names after a file option, also in its "=" form.
touch "$work/pwfile"
(cd "$work" && got=$(completed "rokuza-cli info --password-file=pwf") &&
  [ "$got" = "pwfile" ]) || fail "completion of --password-file=: no file names"

# The texts name the ninth type.
for f in "$src/man/rokuza.1" "$src/man/ja/rokuza.1"; do
  grep -q 'D9' "$f" || fail "$f does not name D9"
  ! grep -q 'D8$' "$f" || fail "$f ends the types at D8"
  grep -q 'Type9' "$f" || fail "$f does not name Type9"
done
for f in "$src/man/rokuza-cli.1" "$src/man/ja/rokuza-cli.1"; do
  grep -q 'Type9\|type 9\|\-\-type 9' "$f" || fail "$f does not name type 9"
done
for lang in C.UTF-8 ja_JP.UTF-8; do
  LANGUAGE= LANG=$lang LC_ALL= "$cli" --help | grep -q 'type 9\|Type9' || fail "rokuza-cli --help ($lang) lacks type 9"
  if [ -x "$build/rokuza" ]; then
    LANGUAGE= LANG=$lang LC_ALL= QT_QPA_PLATFORM= DISPLAY= "$build/rokuza" --help | grep -q 'D9' ||
      fail "rokuza --help ($lang) lacks D9"
  fi
done
for f in "$src/packaging/cpack.cmake" "$src/desktop/jp.rokuza.Rokuza.metainfo.xml.in"; do
  ! grep -qiE '\beight\b|8 種類' "$f" || fail "$f says eight types"
  grep -qi 'nine\|9 種類' "$f" || fail "$f does not say nine types"
done
echo "type lists agree"
