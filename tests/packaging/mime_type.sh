#!/usr/bin/env bash
# The file type of ".sec" files: the content decides, so a text file with the
# name is not claimed, and an encrypted one is, with or without its header.
#   bash tests/packaging/mime_type.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v update-mime-database >/dev/null || { echo "no shared-mime-info: skipped"; exit 0; }
mkdir -p "$work/share/mime/packages" "$work/files"
cp "$src/desktop/rokuza-sec.xml" "$work/share/mime/packages/"
update-mime-database "$work/share/mime" >/dev/null 2>&1
cd "$work/files"
printf 'a plain text\nof two lines\n' >text.sec
printf '\x03QKFR header and body' >header.sec
printf '\x05\x01\x02\x03\xfe\xff body without header' >bare.sec
printf '\x03QKFR header and body' >upper.SEC
typeof() {
  local tool=$1 f=$2
  case $tool in
    gio) gio info -a standard::content-type "$f" 2>/dev/null | sed -n 's/.*content-type: //p' ;;
    xdg-mime) xdg-mime query filetype "$f" 2>/dev/null ;;
  esac
}
export XDG_DATA_HOME=$work/share XDG_DATA_DIRS=$work/share:/usr/share
checked=0
for tool in gio xdg-mime; do
  command -v "$tool" >/dev/null || continue
  [ "$(typeof "$tool" text.sec)" = text/plain ] || fail "$tool: text.sec is $(typeof "$tool" text.sec)"
  for f in header.sec bare.sec upper.SEC; do
    [ "$(typeof "$tool" "$f")" = application/x-rokuza-sec ] || fail "$tool: $f is $(typeof "$tool" "$f")"
  done
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "neither gio nor xdg-mime: skipped"; exit 0; }
echo "file types as expected"
