#!/usr/bin/env bash
# Kills (SIGKILL) a batch re-encryption (rokuza-cli rekey) at random moments
# and checks that every file is then either the old one or the new Type9
# one, and decrypts to its original content; a last run completes the batch.
#
#   bash tests/crash/rekey_kill.sh path/to/rokuza-cli [ROUNDS]
set -euo pipefail
CLI=$(realpath "${1:?usage: rekey_kill.sh ROKUZA_CLI [ROUNDS]}")
ROUNDS=${2:-6}
WORK=$(mktemp -d /tmp/rokuza-rekey-kill.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME" "$WORK/d/sub" "$WORK/orig"
printf 'pw\npw\n' > "$WORK/pw2"
printf 'pw\n' > "$WORK/pw"
"$CLI" password init --password-file "$WORK/pw2" > /dev/null 2>&1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Files of every keyless type, some with zero bytes (a .SCX beside them),
# some large enough for a kill to land inside them.
n=0
for type in 1 2 3 4 5 6 7 8; do
  for size in 3000 1500000; do
    n=$((n + 1))
    name="f$n"
    dir="$WORK/d"
    [ $((n % 3)) -eq 0 ] && dir="$WORK/d/sub"
    if [ $((n % 2)) -eq 0 ]; then
      head -c "$size" /dev/urandom > "$WORK/orig/$name"
    else
      head -c "$size" /dev/urandom | tr -d '\000' > "$WORK/orig/$name"
    fi
    "$CLI" encrypt --type "$type" --password-file "$WORK/pw" --description "d$n" \
      "$WORK/orig/$name" "$dir/$name.SEC" > /dev/null
  done
done

# check: every file decrypts to its original, whatever its type now.
check() {
  local what=$1 f base
  while IFS= read -r f; do
    base=$(basename "$f" .SEC)
    rm -f "$WORK/out"
    if ! "$CLI" decrypt --password-file "$WORK/pw" --force "$f" "$WORK/out" > /dev/null 2>&1; then
      fail "$what: $f does not decrypt"
      continue
    fi
    cmp -s "$WORK/out" "$WORK/orig/$base" || fail "$what: $f decrypts to other content"
  done < <(find "$WORK/d" -name '*.SEC')
  # Nothing but the files and their lists by name: no named partial output.
  local stray
  stray=$(find "$WORK/d" -type f ! -name '*.SEC' ! -name '*.SCX' ! -name '*.SCO')
  [ -z "$stray" ] || fail "$what: stray files: $stray"
}

for round in $(seq 1 "$ROUNDS"); do
  "$CLI" rekey --password-file "$WORK/pw" "$WORK/d" > /dev/null 2>&1 &
  pid=$!
  # Argon2id alone takes about half a second: kill before, during and after it.
  sleep "0.$((RANDOM % 9 + 1))$((RANDOM % 10))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  check "after kill $round"
done

"$CLI" rekey --password-file "$WORK/pw" "$WORK/d" > /dev/null 2>&1 || fail "the last rekey failed"
check "after the last run"
while IFS= read -r f; do
  [ "$(head -c 1 "$f" | od -An -tu1 | tr -d ' ')" = 9 ] || fail "$f is not Type9 after the last run"
  [ -e "${f%.SEC}.SCX" ] && fail "$f kept its .SCX"
done < <(find "$WORK/d" -name '*.SEC')

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "rekey kill test passed ($ROUNDS rounds)"
