#!/usr/bin/env bash
# A staged install (DESTDIR, prefix /usr) as a user's machine gets it: every
# file in its place; desktop entry, metainfo and MIME type valid and working;
# the manual pages render without warnings and, like the bash completion,
# know every command and option of rokuza-cli; the installed programs keep
# their data in $XDG_CONFIG_HOME/rokuza, answer --version, and the desktop
# program opens a file given as a path or a file:// URI.
#   bash tests/packaging/staged_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log"
root=$work/stage/usr
app=jp.rokuza.Rokuza
for f in bin/rokuza bin/rokuza-cli share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/mime/packages/rokuza-sec.xml share/icons/hicolor/scalable/apps/rokuza.svg \
  share/icons/hicolor/48x48/apps/rokuza.png share/icons/hicolor/256x256/apps/rokuza.png \
  share/man/man1/rokuza.1.gz share/man/man1/rokuza-cli.1.gz share/man/ja/man1/rokuza.1.gz \
  share/man/ja/man1/rokuza-cli.1.gz share/bash-completion/completions/rokuza-cli \
  share/doc/rokuza/rokuza_help.md.gz share/doc/rokuza/rokuza_help_en.md.gz share/doc/rokuza/copyright \
  share/rokuza/screenshots/main-window.png; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$root/share/applications/$app.desktop" >"$work/de.log" ||
  fail "desktop entry: $(cat "$work/de.log")"
appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" >"$work/as.log" ||
  fail "metainfo: $(cat "$work/as.log")"
for lang in ja en; do
  grep -q "<lang[^>]*>$lang</lang>" "$root/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo does not list the language $lang"
done

# The file type, from the database a desktop builds of the installed files.
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications"
cp "$root/share/mime/packages/rokuza-sec.xml" "$data/mime/packages/"
cp "$root/share/applications/$app.desktop" "$data/applications/"
XDG_DATA_HOME=$data update-mime-database "$data/mime" 2>"$work/mime.log"
[ ! -s "$work/mime.log" ] || fail "MIME database: $(cat "$work/mime.log")"
update-desktop-database "$data/applications"
type_of() { XDG_DATA_HOME=$data XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" |
  sed -n 's/.*standard::content-type: //p'; }
printf '\003QKFRsomething' >"$work/x.SEC"
cp "$work/x.SEC" "$work/x.sec"
cp "$work/x.SEC" "$work/noname"
printf '\011QKFRsomething' >"$work/ninth"
printf '\012QKFRsomething' >"$work/tenth"
printf '\000QKFRsomething' >"$work/zeroth"
for f in x.SEC x.sec noname ninth; do
  [ "$(type_of "$work/$f")" = application/x-rokuza-sec ] || fail "$f is $(type_of "$work/$f")"
done
for f in tenth zeroth; do
  [ "$(type_of "$work/$f")" != application/x-rokuza-sec ] || fail "$f taken for a .SEC file"
done
grep -qx "application/x-rokuza-sec=$app.desktop;" "$data/applications/mimeinfo.cache" ||
  fail "the desktop entry does not open .SEC files"

# Manual pages: no troff warning, at the common terminal width.
for page in man1/rokuza.1.gz man1/rokuza-cli.1.gz ja/man1/rokuza.1.gz ja/man1/rokuza-cli.1.gz; do
  lang=C.UTF-8
  [[ $page == ja/* ]] && lang=ja_JP.UTF-8
  LC_ALL=$lang MANWIDTH=80 man -l "$root/share/man/$page" 2>"$work/man.log" >"$work/man.txt"
  [ ! -s "$work/man.log" ] || fail "$page: $(cat "$work/man.log")"
  grep -q "Rokuza 2.1" "$work/man.txt" || fail "$page has no version"
done

# Every command and option of rokuza-cli, from its own help, in both
# manual pages and in the completion.
cli=$root/bin/rokuza-cli
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$root/share/bash-completion/completions/rokuza-cli"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _rokuza_cli rokuza-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}"
}
LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$root/share/man/man1/rokuza-cli.1.gz" >"$work/en.txt" 2>/dev/null
LC_ALL=ja_JP.UTF-8 MANWIDTH=1000 man -l "$root/share/man/ja/man1/rokuza-cli.1.gz" >"$work/ja.txt" 2>/dev/null
commands=$(LC_ALL=C.UTF-8 "$cli" --help | sed -n 's/^  rokuza-cli \([a-z][a-z]*\).*/\1/p' | sort -u)
[ -n "$commands" ] || fail "no commands in rokuza-cli --help"
complete_words rokuza-cli "" >"$work/top"
for cmd in $commands; do
  grep -qx "$cmd" "$work/top" || fail "completion lacks the command $cmd"
  options=$(LC_ALL=C.UTF-8 "$cli" "$cmd" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  complete_words rokuza-cli "$cmd" -- >"$work/opts"
  for opt in $options; do
    grep -qx -- "$opt" "$work/opts" || fail "completion lacks $cmd $opt"
    grep -q -- "$opt" "$work/en.txt" || fail "rokuza-cli(1) lacks $opt"
    grep -q -- "$opt" "$work/ja.txt" || fail "the Japanese rokuza-cli(1) lacks $opt"
  done
  for txt in en.txt ja.txt; do
    grep -q "^       $cmd" "$work/$txt" || fail "$txt lacks the command $cmd"
  done
done
complete_words rokuza-cli password "" >"$work/words"
grep -qx change "$work/words" || fail "completion lacks password change"
complete_words rokuza-cli encrypt --type "" >"$work/words"
grep -qx 8 "$work/words" || fail "completion lacks the types"

# The installed programs: version, and data kept out of the (writable, as
# root) bin directory.
home=$work/home
mkdir -p "$home"
run() { env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/cfg" LANG=C.UTF-8 "$@"; }
[ "$(run "$root/bin/rokuza-cli" --version)" = "Rokuza 2.1" ] || fail "rokuza-cli --version"
[ "$(run "$root/bin/rokuza" --version)" = "Rokuza 2.1" ] || fail "rokuza --version"
printf 'pw one\npw one\n' >"$work/pw"
run "$root/bin/rokuza-cli" password init --password-file "$work/pw" >/dev/null 2>&1
[ -f "$home/cfg/rokuza/rokuza.PWD" ] || fail "the store is not in \$XDG_CONFIG_HOME/rokuza"
[ "$(ls "$root/bin")" = "$(printf 'rokuza\nrokuza-cli')" ] || fail "data written into bin: $(ls "$root/bin")"

# The desktop program: a file named by path (spaces, Japanese) or by URI
# opens in an editor without a password (not a .SEC name); a .SEC name
# brings the password dialog first.
"$here/desktop_session.sh" "$root/bin/rokuza" "$home" "$work"
