#!/usr/bin/env bash
# A program killed by SIGSEGV while it waits for a password leaves no core
# file: both programs switch dumps off before they read one.  A process
# without that guard, under the same limit, does dump (when the kernel
# writes plain core files), which shows that the check sees a dump.
#
#   bash tests/crash/no_core_dump.sh path/to/rokuza-cli [path/to/rokuza]
set -euo pipefail
CLI=$(realpath "${1:?usage: no_core_dump.sh ROKUZA_CLI [ROKUZA]}")
GUI=${2:+$(realpath "$2")}
WORK=$(mktemp -d /tmp/rokuza-core.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME"
ulimit -c "$(ulimit -H -c)" 2>/dev/null || true
pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo "|")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the command in a directory of its own until it waits for input, reads
# its core limit (into $limit), kills it with SIGSEGV and succeeds when a core
# file was left there.  $1: a name for the directory; the rest: the command.
killed_leaves_core() {
  local name=$1 dir="$WORK/$1" exe
  shift
  exe=$(realpath "$1")
  mkdir -p "$dir"
  # Its input stays open, and empty, for as long as we hold the fifo.
  mkfifo "$dir.in"
  exec 3<> "$dir.in"
  (cd "$dir" && exec "$@" < "$dir.in" > /dev/null 2>&1) &
  local pid=$!
  for _ in $(seq 200); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null || true)" = "$exe" ] && break
    sleep 0.05
  done
  sleep 1  # on to its question
  limit=$(awk '/^Max core file size/ {print $5}' "/proc/$pid/limits" 2>/dev/null || echo "?")
  kill -SEGV "$pid"
  wait "$pid" 2>/dev/null || true
  exec 3>&-
  compgen -G "$dir/core*" > /dev/null
}

dumps_seen=no
if [ "$(ulimit -c)" != 0 ] && [[ $pattern != \|* ]]; then
  if killed_leaves_core control "$(command -v sleep)" 60; then dumps_seen=yes; fi
fi
echo "core files visible to this check: $dumps_seen (limit $(ulimit -c), pattern $pattern)"

if killed_leaves_core cli "$CLI" password init --password-fd 0; then
  fail "rokuza-cli left a core file"
fi
[ "$limit" = 0 ] || fail "rokuza-cli ran with core limit $limit"
if [ -n "$GUI" ]; then
  if QT_QPA_PLATFORM=offscreen killed_leaves_core gui "$GUI"; then
    fail "rokuza left a core file"
  fi
  [ "$limit" = 0 ] || fail "rokuza ran with core limit $limit"
fi
[ "$failures" -eq 0 ] && echo "no core files"
exit $((failures > 0))
