#!/usr/bin/env bash
# "rokuza D3 A.TXT B.SEC" under a real window manager (openbox on Xvfb):
# once the password is typed, the main window is minimised (the manager
# marks it hidden and iconic) while the description dialog stays in sight;
# OK there writes B.SEC and ends the program.  Skipped (77) without the
# tools of scripts/deps.sh.
#   conversion_minimised.sh ROKUZA ROKUZA-CLI
set -euo pipefail
exe=$(realpath "$1") cli=$(realpath "$2")
for tool in xvfb-run openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ROKUZA_HOME="$work/home" LANG=C.UTF-8 LANGUAGE=ja
mkdir -p "$ROKUZA_HOME"
printf 'pass\npass\n' >"$work/pw"
"$cli" password init --password-file "$work/pw" >/dev/null
printf 'line\r\n' >"$work/A.TXT"

xvfb-run -a -n 130 -e /dev/stderr -s "-screen 0 1024x768x24" bash -s "$exe" "$work" <<'SESSION'
set -euo pipefail
exe=$1 work=$2
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
cd "$work"
QT_QPA_PLATFORM=xcb "$exe" D3 A.TXT B.SEC >"$work/out.log" 2>&1 &
pid=$!
fail() {
  echo "FAIL: $*" >&2
  cat "$work/out.log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}
dialog=$(timeout 20 xdotool search --sync --limit 1 --name "パスワードダイアログ") ||
  fail "no password dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool type --delay 20 pass
xdotool key Return
describe=$(timeout 20 xdotool search --sync --limit 1 --name "暗号化ファイル説明入力") ||
  fail "no description dialog"
# The main window: the program's other top-level window the manager manages.
main=""
for w in $(xdotool search --pid "$pid"); do
  [ "$w" = "$describe" ] && continue
  xprop -id "$w" WM_STATE 2>/dev/null | grep -q "window state" || continue
  xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id" && continue
  main=$w
done
[ -n "$main" ] || fail "no main window"
state=""
for _ in $(seq 50); do
  state=$(xprop -id "$main" _NET_WM_STATE WM_STATE 2>/dev/null || true)
  grep -q "_NET_WM_STATE_HIDDEN" <<<"$state" && grep -q "Iconic" <<<"$state" && break
  sleep 0.1
done
grep -q "_NET_WM_STATE_HIDDEN" <<<"$state" || fail "main window not minimised: $state"
grep -q "Iconic" <<<"$state" || fail "main window not iconic: $state"
grep -q "window state: Normal" <<<"$(xprop -id "$describe" WM_STATE)" ||
  fail "the description dialog is not in sight"
xdotool windowactivate --sync "$describe" 2>/dev/null || true
xdotool key Return
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
[ -s B.SEC ] || fail "no B.SEC"
echo "ok: minimised while the description was asked; B.SEC written"
SESSION
