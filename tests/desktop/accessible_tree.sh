#!/usr/bin/env bash
# The main window with an editor open, in Japanese, as a screen reader
# walks it over AT-SPI (accessible_tree.py) on Xvfb with a session bus of
# its own.  Skipped (77) only when Xvfb or the accessibility bus cannot be
# had on this machine.
#   accessible_tree.sh ROKUZA ROKUZA-CLI
set -euo pipefail
exe=$(realpath "$1") cli=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null || { echo "SKIP: no Xvfb (xvfb-run)"; exit 77; }
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "SKIP: no AT-SPI bus ($launcher of at-spi2-core)"; exit 77; }
# The rest comes with scripts/deps.sh: missing, it is a fault of the set-up.
for tool in openbox xdotool dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "FAIL: no $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
# Debian's own Python, which has python3-pyatspi (not one earlier in PATH).
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import pyatspi' 2>/dev/null || { echo "FAIL: no pyatspi for $py (python3-pyatspi)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ROKUZA_HOME="$work/home"
mkdir -p "$ROKUZA_HOME"
printf 'pass\npass\n' >"$work/pw"
"$cli" password init --password-file "$work/pw" >/dev/null
printf 'テスト\r\n' | iconv -f UTF-8 -t CP932 >"$work/メモ.TXT"

set +e
xvfb-run -a -n 150 -e "$work/xvfb.log" -s "-screen 0 1024x768x24" \
  dbus-run-session -- bash -s "$exe" "$work" "$here" "$launcher" "$py" <<'SESSION'
set -euo pipefail
exe=$1 work=$2 here=$3 launcher=$4 py=$5
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus=$!
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $bus 2>/dev/null || true' EXIT
# The accessibility bus answers once the launcher has started it.
for _ in $(seq 50); do
  address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | sed -n 's/.*string "\(.*\)"/\1/p')
  [ -n "$address" ] && break
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "SKIP: the AT-SPI bus does not start: $(cat "$work/bus.log")"
  exit 77
fi
cd "$work"
LANGUAGE=ja LANG=ja_JP.UTF-8 QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
  "$exe" "メモ.TXT" >"$work/out.log" 2>&1 &
pid=$!
fail() {
  echo "FAIL: $*" >&2
  cat "$work/out.log" >&2
  for w in $(xdotool search --name .); do echo "window: $(xdotool getwindowname "$w")" >&2; done
  kill "$pid" 2>/dev/null || true
  exit 1
}
# A text file named at start opens in an editor at once.
timeout 20 xdotool search --sync --limit 1 --name "メモ\\.TXT" >/dev/null || fail "no editor window"
status=0
"$py" "$here/accessible_tree.py" "$pid" || status=1
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit "$status"
SESSION
status=$?
set -e
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && grep -q "Xvfb failed to start\|Server is already active" "$work/xvfb.log" 2>/dev/null; then
  echo "SKIP: Xvfb does not start: $(cat "$work/xvfb.log")"
  exit 77
fi
exit "$status"
