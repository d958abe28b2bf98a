#!/usr/bin/env bash
# Two builds of rokuza-cli side by side, interleaved round by round, so that
# both meet the same disk and the same host: on a shared machine the time of
# one run moves by a factor of two from one minute to the next, and only
# runs made together can be compared.  Each round runs A, B and A again: the
# second A is the A/A control.  Prints, for every type and direction, the
# median seconds of each with their spread (lowest and highest), the ratio
# B / A and the control A' / A, and a verdict only when B differs from A by
# more than A differs from itself and no run of one falls within the other's
# spread.  Then the load and the steal of every
# round.  Run by hand, not in CI:
#
#   bash bench/ab.sh [--load N] A_CLI B_CLI [SIZE_MIB]      (default 256)
#
# --load N runs N busy processes beside every round (e.g. one per core:
# --load "$(nproc)").  Environment: RUNS (5), TYPES ("1 3 6 8"), WORK (a
# scratch directory).
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=bench/busy_load.sh
. "$here/busy_load.sh"
LOAD=0
if [ "${1:-}" = "--load" ]; then
  LOAD=${2:?--load takes a number}
  shift 2
fi
A=$(realpath "${1:?the first rokuza-cli}")
B=$(realpath "${2:?the second rokuza-cli}")
SIZE_MIB=${3:-256}
RUNS=${RUNS:-5}
TYPES=${TYPES:-"1 3 6 8"}
WORK=${WORK:-$(mktemp -d /var/tmp/rokuza-ab.XXXXXX)}
mkdir -p "$WORK"
trap 'stop_load; rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME"
printf 'bench-password\n' > "$WORK/pw"
printf 'bench-password\nbench-password\n' > "$WORK/pw2"
"$A" password init --password-file "$WORK/pw2" > /dev/null 2>&1
head -c $((SIZE_MIB << 20)) /dev/urandom > "$WORK/in.bin"
: > "$WORK/results"
: > "$WORK/rounds"

# once WHO OP TYPE CMD...: the wall time of one command.
once() {
  local who=$1 op=$2 t=$3 t0 t1
  shift 3
  t0=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=$(date +%s.%N)
  echo "$t $op $who $(awk "BEGIN { print $t1 - $t0 }")" >> "$WORK/results"
}

start_load "$LOAD"
for ((r = 0; r <= RUNS; r++)); do
  s0=$(steal_ticks)
  w0=$(date +%s.%N)
  l0=$(load_now)
  for t in $TYPES; do
    for who in A B A2; do
      cli=$A
      [ "$who" = B ] && cli=$B
      once "$who" enc "$t" "$cli" encrypt --type "$t" --password-file "$WORK/pw" "$WORK/in.bin" \
        "$WORK/x.SEC"
      once "$who" dec "$t" "$cli" decrypt --password-file "$WORK/pw" "$WORK/x.SEC" "$WORK/x.out"
      cmp -s "$WORK/in.bin" "$WORK/x.out" || { echo "round trip differs: $who type $t" >&2; exit 1; }
      rm -f "$WORK/x.SEC" "$WORK/x.SCX" "$WORK/x.out"
    done
  done
  s1=$(steal_ticks)
  w1=$(date +%s.%N)
  # The first round only warms up.
  if [ "$r" -eq 0 ]; then
    : > "$WORK/results"
  else
    echo "$r $l0 $(load_now) $(awk "BEGIN { print ($s1 - $s0) / $(getconf CLK_TCK) / ($w1 - $w0) }")" \
      >> "$WORK/rounds"
  fi
done
stop_load

echo "== ${SIZE_MIB} MiB of random bytes, medians of ${RUNS} interleaved rounds," \
  "${LOAD} busy processes beside them =="
awk '
  { key = $1 " " $2 " " $3; n[key]++; v[key, n[key]] = $4; types[$1] = 1 }
  function sorted(key, a,   i, j, m, x) {
    m = n[key]; for (i = 1; i <= m; i++) a[i] = v[key, i]
    for (i = 2; i <= m; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return m
  }
  function median(key,   m, a) {
    m = sorted(key, a)
    return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  function spread(key,   m, a) { m = sorted(key, a); return sprintf("%.3f-%.3f", a[1], a[m]) }
  function lowest(key,   m, a) { m = sorted(key, a); return a[1] }
  function highest(key,   m, a) { m = sorted(key, a); return a[m] }
  function off(x) { return x > 1 ? x - 1 : 1 - x }
  END {
    printf "%-5s %-4s %9s %13s %9s %13s %7s %7s  %s\n", "type", "op", "A s", "A spread", "B s",
           "B spread", "B / A", "A2 / A", "verdict"
    for (t in types) for (k = 1; k <= 2; k++) {
      op = k == 1 ? "enc" : "dec"
      a = median(t " " op " A"); b = median(t " " op " B"); a2 = median(t " " op " A2")
      change = b / a; noise = a2 / a
      ka = t " " op " A"; kb = t " " op " B"
      apart = highest(kb) < lowest(ka) || lowest(kb) > highest(ka)
      if (off(change) <= off(noise)) verdict = "none: A/A differs as much"
      else if (!apart) verdict = "none: the spreads overlap"
      else verdict = change < 1 ? "B faster" : "B slower"
      printf "%-5s %-4s %9.3f %13s %9.3f %13s %7.2f %7.2f  %s\n", t, op, a, spread(t " " op " A"), b,
             spread(t " " op " B"), change, noise, verdict
    }
  }' "$WORK/results" | sort -k1,1n -k2,2r
echo "round  load at start  load at end  steal (cores)"
awk '{ printf "%5d %14.2f %12.2f %14.2f\n", $1, $2, $3, $4 }' "$WORK/rounds"
