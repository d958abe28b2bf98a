#!/usr/bin/env bash
# The desktop program under Xvfb, as a file manager starts it: a text named
# by a path with spaces and Japanese, and by a file:// URI, opens in an
# editor at once; a .SEC file brings the password dialog first.  A window
# is recognised by its title.
#   desktop_session.sh ROKUZA HOME WORKDIR   (HOME: a password store exists)
set -euo pipefail
exe=$1 home=$2 work=$3
dir="$work/文書 フォルダ"
mkdir -p "$dir"
printf 'テスト\r\n' | iconv -f UTF-8 -t CP932 >"$dir/メモ 1.TXT"
cp "$dir/メモ 1.TXT" "$dir/メモ 2.TXT"
printf '\003QKFR' >"$dir/秘密 3.SEC"
# The URI as a file manager writes it: every byte outside the unreserved set
# percent-encoded.
uri_of() {
  local LC_ALL=C path=$1 out="file://" i c
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    case $c in
      [A-Za-z0-9/._~-]) out+=$c ;;
      *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$out"
}
uri=$(uri_of "$dir/メモ 2.TXT")

xvfb-run -a -n 110 -e /dev/stderr -s "-screen 0 1024x768x24" bash -s "$exe" "$home" "$dir" "$uri" <<'SESSION'
set -euo pipefail
exe=$1 home=$2 dir=$3 uri=$4
status=0
# Starts the program with one argument and waits for a window whose title
# matches; the program is then ended.
expect_window() {
  local arg=$1 title=$2
  env -u ROKUZA_HOME HOME="$home" XDG_CONFIG_HOME="$home/cfg" LANG=C.UTF-8 LANGUAGE=ja \
    QT_QPA_PLATFORM=xcb "$exe" "$arg" >/dev/null 2>&1 &
  local pid=$!
  if ! timeout 20 xdotool search --sync --name "$title" >/dev/null 2>&1; then
    echo "FAIL: rokuza '$arg' showed no window '$title'" >&2
    status=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
expect_window "$dir/メモ 1.TXT" "メモ 1\\.TXT"
expect_window "$uri" "メモ 2\\.TXT"
expect_window "$dir/秘密 3.SEC" "パスワードダイアログ"
exit "$status"
SESSION
