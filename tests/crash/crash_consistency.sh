#!/usr/bin/env bash
# Kills (SIGKILL) conversions and moves at several points, on small files,
# and checks what is left: the old pair or the new one, never a pair that
# does not decrypt, no partial output under the target's name and no
# temporary file that others can read.
#
#   bash tests/crash/crash_consistency.sh path/to/rokuza-cli
#
# TEMP_MODE=warn reports temporaries that others can read without failing
# (for a build whose file layer still makes them with the umask's mode).
set -euo pipefail
CLI=$(realpath "${1:?usage: crash_consistency.sh ROKUZA_CLI}")
WORK=$(mktemp -d /tmp/rokuza-crash.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME" "$WORK/d"
cd "$WORK/d"
printf 'pw\npw\n' > ../pw2
printf 'pw\n' > ../pw
"$CLI" password init --password-file ../pw2 > /dev/null
PW=(--password-file ../pw)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Old and new contents, both with zero bytes, and one without.
head -c 200000 /dev/urandom > old.bin
head -c 300000 /dev/urandom > new.bin
printf 'no zero bytes here\n' > plain.bin

# No temporary file readable by group or others, none left by name.
check_temporaries() {
  local what=$1 f
  for f in .*.tmp-* ; do
    [ -e "$f" ] || continue
    if [ -n "$(find "$f" -perm /044 2> /dev/null)" ]; then
      if [ "${TEMP_MODE:-strict}" = warn ]; then
        echo "WARN: $what: temporary $f is readable by others" >&2
      else
        fail "$what: temporary $f is readable by others"
      fi
    fi
    rm -f "$f"  # a killed process leaves them; a later run does not need them
  done
}

# decrypts_to SEC FILE...: the pair decrypts to one of the files.
decrypts_to() {
  local sec=$1 f
  shift
  rm -f check.out
  "$CLI" decrypt "${PW[@]}" --force "$sec" check.out > /dev/null 2>&1 || return 1
  for f in "$@"; do cmp -s check.out "$f" && return 0; done
  return 1
}

# Each commit point, through the test hook, and plain kills at random moments.
for new in new.bin plain.bin; do
  for point in 1 2 3 4; do
    rm -f x.SEC x.SCX x.SCO
    "$CLI" encrypt --type 6 "${PW[@]}" old.bin x.SEC > /dev/null
    ROKUZA_TEST_CRASH_AT=$point "$CLI" encrypt --type 7 --force "${PW[@]}" "$new" x.SEC \
      > /dev/null 2>&1 && fail "commit point $point: the run did not stop"
    check_temporaries "commit point $point"
    decrypts_to x.SEC old.bin "$new" || fail "commit point $point ($new): pair does not decrypt"
  done
done

for delay in 0.005 0.01 0.02 0.04 0.08 0.15; do
  rm -f x.SEC x.SCX x.SCO
  "$CLI" encrypt --type 3 "${PW[@]}" old.bin x.SEC > /dev/null
  "$CLI" encrypt --type 8 --force "${PW[@]}" new.bin x.SEC > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  check_temporaries "encrypt killed after $delay s"
  decrypts_to x.SEC old.bin new.bin || fail "encrypt killed after $delay s: pair does not decrypt"

  # A decryption killed leaves the old output or the whole new one.
  printf 'earlier output\n' > earlier.out
  cp earlier.out out.bin
  "$CLI" decrypt "${PW[@]}" --force x.SEC out.bin > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  check_temporaries "decrypt killed after $delay s"
  cmp -s out.bin earlier.out || cmp -s out.bin old.bin || cmp -s out.bin new.bin ||
    fail "decrypt killed after $delay s: partial output under the target's name"

  # A move killed leaves the pair in one place or the other (a settled pair:
  # the one above may be an interrupted one whose old list waits as .SCO).
  rm -rf moved && mkdir moved
  "$CLI" encrypt --type 5 --force "${PW[@]}" new.bin y.SEC > /dev/null
  "$CLI" move --force y.SEC moved/y.SEC > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  check_temporaries "move killed after $delay s"
  (cd moved && check_temporaries "move killed after $delay s (target)")
  if [ -e moved/y.SEC ] && [ ! -e y.SEC ]; then
    decrypts_to moved/y.SEC new.bin || fail "move killed after $delay s: moved pair broken"
  elif [ -e y.SEC ]; then
    decrypts_to y.SEC new.bin || fail "move killed after $delay s: source pair broken"
  else
    fail "move killed after $delay s: the file is in neither place"
  fi
  rm -rf moved y.SEC y.SCX
done

if [ "$failures" -eq 0 ]; then
  echo "crash consistency: all checks passed"
else
  echo "crash consistency: $failures failures" >&2
  exit 1
fi
