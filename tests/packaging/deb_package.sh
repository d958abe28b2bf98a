#!/usr/bin/env bash
# The Debian package as cpack builds it: its fields, its contents, and the
# programs run from it after extracting it into a temporary root (nothing
# is installed on this machine).
#   bash tests/packaging/deb_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/rokuza_*.deb)
[ "$(basename "$deb")" = "rokuza_2.1_amd64.deb" ] || [ "$(dpkg-deb -f "$deb" Architecture)" != amd64 ] ||
  fail "package file $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = rokuza ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 2.1 ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6printsupport6 libsodium23 libstdc++6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/rokuza /usr/bin/rokuza-cli /usr/share/applications/jp.rokuza.Rokuza.desktop \
  /usr/share/metainfo/jp.rokuza.Rokuza.metainfo.xml /usr/share/mime/packages/rokuza-sec.xml \
  /usr/share/icons/hicolor/scalable/apps/rokuza.svg /usr/share/icons/hicolor/48x48/apps/rokuza.png \
  /usr/share/man/man1/rokuza-cli.1.gz /usr/share/man/ja/man1/rokuza-cli.1.gz \
  /usr/share/man/man1/rokuza.1.gz /usr/share/man/ja/man1/rokuza.1.gz \
  /usr/share/bash-completion/completions/rokuza-cli /usr/share/doc/rokuza/rokuza_help.md.gz \
  /usr/share/doc/rokuza/rokuza_help_en.md.gz \
  /usr/share/doc/rokuza/copyright /usr/share/doc/rokuza/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
# Nothing outside /usr, nothing of the build machine.
grep -v '^/usr/\?' "$work/contents" >"$work/outside" || true
[ ! -s "$work/outside" ] || fail "files outside /usr: $(cat "$work/outside")"
if grep -qi 'build\|/work/\|/tmp/' "$work/contents"; then fail "paths of the build machine"; fi

# What Debian's checks say of the package: no error or warning from lintian
# (its notes are shown), none from AppStream on the metainfo as shipped.
lintian -EvIL +pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v '^N:' "$work/lintian.log")"
grep -v '^N:' "$work/lintian.log" || true

root=$work/root
dpkg-deb -x "$deb" "$root"
home=$work/home
mkdir -p "$home"
run() { env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/cfg" LANG=C.UTF-8 "$@"; }
[ "$(run "$root/usr/bin/rokuza-cli" --version)" = "Rokuza 2.1" ] || fail "rokuza-cli --version"
[ "$(run "$root/usr/bin/rokuza" --version)" = "Rokuza 2.1" ] || fail "rokuza --version"
printf 'pw one\npw one\n' >"$work/pw"
run "$root/usr/bin/rokuza-cli" password init --password-file "$work/pw" >/dev/null 2>&1
[ -f "$home/cfg/rokuza/rokuza.PWD" ] || fail "the store is not in \$XDG_CONFIG_HOME/rokuza"
appstreamcli validate --pedantic --strict --no-net "$root/usr/share/metainfo/jp.rokuza.Rokuza.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
cat "$work/appstream.log"
# Its screenshot is the one shipped, published under the name and size given.
shot=$root/usr/share/rokuza/screenshots/main-window.png
size=$(file -b "$shot" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/width="\1" height="\2"/p')
grep -q "<image type=\"source\" $size>https://[^<]*/main-window.png</image>" \
  "$root/usr/share/metainfo/jp.rokuza.Rokuza.metainfo.xml" || fail "the screenshot is not the shipped one ($size)"
"$here/desktop_session.sh" "$root/usr/bin/rokuza" "$home" "$work"
