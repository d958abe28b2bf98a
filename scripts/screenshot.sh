#!/usr/bin/env bash
# Takes the screenshot of the main window for the AppStream metainfo
# (desktop/screenshots/main-window.png): the desktop program under Xvfb with
# a Japanese text open in an editor.  Run by hand after a visible change;
# the PNG is committed.  Needs xvfb, openbox, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --screenshot
[ -x build/rokuza ] || bash scripts/build.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ROKUZA_HOME="$work/home" LANG=ja_JP.UTF-8
mkdir -p "$ROKUZA_HOME"
printf 'まだ見ぬ春\nまだ見ぬ春\n' >"$work/pw"
build/rokuza-cli password init --password-file "$work/pw" >/dev/null
# A text file opens without the password question; the editor reads CP932.
printf '%s\r\n' "買い物と予定のメモ" "" \
  "・月曜日　午前十時に歯医者（予約番号 4821）" \
  "・火曜日　図書館へ本を三冊返す" \
  "・水曜日　家賃の振込み" \
  "・週末　　実家へ電話、梅干しのお礼" "" \
  "暗号化して保存するときは「暗号化ﾀｲﾌﾟ」で Type3 を選んでから上書保存。" |
  iconv -f UTF-8 -t CP932 >"$work/メモ.TXT"
out=$PWD/desktop/screenshots/main-window.png
exe=$PWD/build/rokuza
cd "$work"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  openbox >/dev/null 2>&1 &
  sleep 1
  "$3" "$1" &
  sleep 4
  import -window root "$2"
  kill %2 %1 2>/dev/null || true
' _ "メモ.TXT" "$out" "$exe"
echo "$out"
