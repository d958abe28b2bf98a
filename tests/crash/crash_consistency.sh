#!/usr/bin/env bash
# Kills (SIGKILL) conversions, copies, moves and deletes at several points,
# on small files, and checks what is left: the old pair or the new one,
# never a pair that does not decrypt, never a ".SCX" beside no ".SEC", no
# partial output under the target's name and no temporary file that others
# can read.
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

# A kill (SIGKILL, injected by strace) before each call of every system call
# a commit makes, for encrypt, decrypt, copy and move, with and without old
# files and zero bytes on either side: only the old state or the new one is
# left, readable, with its right content.
COMMIT_CALLS=(linkat renameat2 renameat rename unlinkat unlink fsync fdatasync)
leftovers=0
if command -v strace > /dev/null 2>&1 &&
  strace -f -o /dev/null -e inject=getpid:signal=SIGKILL:when=1 true 2> /dev/null; then
  printf 'a\0b\0c' > z1.bin; head -c 4000 /dev/urandom >> z1.bin
  printf 'old text without zero bytes\n' > n1.bin
  printf 'x\0\0y' > z2.bin; head -c 6000 /dev/urandom >> z2.bin
  printf 'new text without zero bytes\n' > n2.bin
  printf 'earlier output\n' > earlier.out

  # check_leftover_aside NAME: a .SCO beside no NAME.SEC is a leftover that
  # the next commit to the name removes.
  check_leftover_aside() {
    [ -e "$1.SCO" ] && [ ! -e "$1.SEC" ] || return 0
    leftovers=$((leftovers + 1))
    "$CLI" encrypt --type 2 "${PW[@]}" n1.bin "$1.SEC" > /dev/null 2>&1 ||
      fail "$what: encrypting into $1.SEC beside a leftover $1.SCO failed"
    [ ! -e "$1.SCO" ] || fail "$what: the leftover $1.SCO outlived the next commit"
    rm -f "$1.SEC"
  }

  # killed_runs SETUP CHECK CMD...: for each call N of each commit system
  # call, sets up, runs CMD killed before that call, and checks.
  killed_runs() {
    local setup=$1 check=$2 call n rc
    shift 2
    for call in "${COMMIT_CALLS[@]}"; do
      for ((n = 1; n < 200; n++)); do
        $setup
        rc=0
        # In a subshell that outlives it: the shell's "Killed" line goes with
        # the subshell's output.
        (strace -f -o /dev/null -e inject="$call":signal=SIGKILL:when="$n" "$@" \
          > /dev/null 2>&1; exit $?) 2> /dev/null || rc=$?
        $check "$call #$n" || true
        [ "$rc" -ne 0 ] || break  # the run got past its last such call
      done
    done
  }

  for old in none z1.bin n1.bin; do
    for new in z2.bin n2.bin; do
      setup_target() {
        rm -f x.SEC x.SCX x.SCO y.SEC y.SCX y.SCO
        if [ "$old" != none ]; then
          "$CLI" encrypt --type 4 "${PW[@]}" "$old" x.SEC > /dev/null
        fi
      }
      check_target() {
        if [ "$old" = none ] && [ ! -e x.SEC ]; then
          # Into a free name the new list waits as .SCO until its file is in:
          # never a .SCX beside no file; the next commit removes the .SCO.
          [ ! -e x.SCX ] || fail "$what ($1, new $new): x.SCX left beside no x.SEC"
          check_leftover_aside x
          return 0
        fi
        if [ "$old" = none ]; then
          decrypts_to x.SEC "$new" || fail "$what ($1, old $old, new $new): x.SEC does not decrypt to the new content"
        else
          decrypts_to x.SEC "$old" "$new" || fail "$what ($1, old $old, new $new): pair is neither old nor new"
        fi
      }

      what="encrypt killed"
      killed_runs setup_target check_target \
        "$CLI" encrypt --type 7 --threads 1 --force "${PW[@]}" "$new" x.SEC

      setup_source() {
        setup_target
        "$CLI" encrypt --type 6 "${PW[@]}" "$new" y.SEC > /dev/null
      }
      what="copy killed"
      check_copy() {
        check_target "$1"
        decrypts_to y.SEC "$new" || fail "$what ($1): the source pair was changed"
      }
      killed_runs setup_source check_copy "$CLI" copy --force y.SEC x.SEC

      what="move killed"
      check_move() {
        if [ -e y.SEC ]; then
          decrypts_to y.SEC "$new" || fail "$what ($1): the source pair is broken"
          check_target "$1"
        else
          decrypts_to x.SEC "$new" || fail "$what ($1): the source is gone but x.SEC is not the new pair"
          # The source's list went aside before its file.
          [ ! -e y.SCX ] || fail "$what ($1): y.SCX left beside no y.SEC"
          check_leftover_aside y
        fi
      }
      killed_runs setup_source check_move "$CLI" move --force y.SEC x.SEC
    done

    # A pair deleted: the file or nothing, never its list alone.
    setup_delete() {
      rm -f y.SEC y.SCX y.SCO
      [ "$old" = none ] || "$CLI" encrypt --type 6 "${PW[@]}" "$old" y.SEC > /dev/null
    }
    check_delete() {
      if [ -e y.SEC ]; then
        decrypts_to y.SEC "$old" || fail "$what ($1, $old): y.SEC is left but does not decrypt"
      else
        [ ! -e y.SCX ] || fail "$what ($1, $old): y.SCX left beside no y.SEC"
        check_leftover_aside y
      fi
    }
    what="delete killed"
    [ "$old" = none ] || killed_runs setup_delete check_delete "$CLI" delete --no-wipe --yes y.SEC
  done

  for content in z2.bin n2.bin; do
    for before in none earlier; do
      setup_decrypt() {
        rm -f x.SEC x.SCX x.SCO out.bin
        "$CLI" encrypt --type 8 "${PW[@]}" "$content" x.SEC > /dev/null
        [ "$before" = none ] || cp earlier.out out.bin
      }
      check_decrypt() {
        if [ -e out.bin ]; then
          cmp -s out.bin "$content" || { [ "$before" != none ] && cmp -s out.bin earlier.out; } ||
            fail "decrypt killed ($1, $content, $before): out.bin is neither old nor new"
        else
          [ "$before" = none ] || fail "decrypt killed ($1, $content): the earlier output is gone"
        fi
        decrypts_to x.SEC "$content" || fail "decrypt killed ($1): the input pair was changed"
      }
      killed_runs setup_decrypt check_decrypt \
        "$CLI" decrypt --threads 1 --force "${PW[@]}" x.SEC out.bin
    done
  done
  echo "crash consistency: kills before each commit system call: $leftovers .SCO left beside no file, each removed by the next commit"
else
  echo "crash consistency: strace cannot inject here; kills before each system call skipped" >&2
fi

if [ "$failures" -eq 0 ]; then
  echo "crash consistency: all checks passed"
else
  echo "crash consistency: $failures failures" >&2
  exit 1
fi
