#!/usr/bin/env bash
# Two builds of rokuza-cli side by side, interleaved round by round, so that
# both meet the same disk and the same host: on a shared machine the time of
# one run moves by a factor of two from one minute to the next, and only
# runs made together can be compared.  Prints the median seconds of each and
# their ratio (B / A) for every type and direction.  Run by hand, not in CI:
#
#   bash bench/ab.sh A_CLI B_CLI [SIZE_MIB]      (default 256)
#
# Environment: RUNS (5), TYPES ("1 3 6 8"), WORK (a scratch directory).
set -euo pipefail
A=$(realpath "${1:?the first rokuza-cli}")
B=$(realpath "${2:?the second rokuza-cli}")
SIZE_MIB=${3:-256}
RUNS=${RUNS:-5}
TYPES=${TYPES:-"1 3 6 8"}
WORK=${WORK:-$(mktemp -d /var/tmp/rokuza-ab.XXXXXX)}
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME"
printf 'bench-password\n' > "$WORK/pw"
printf 'bench-password\nbench-password\n' > "$WORK/pw2"
"$A" password init --password-file "$WORK/pw2" > /dev/null 2>&1
head -c $((SIZE_MIB << 20)) /dev/urandom > "$WORK/in.bin"
: > "$WORK/results"

# once WHO OP TYPE CMD...: the wall time of one command.
once() {
  local who=$1 op=$2 t=$3 t0 t1
  shift 3
  t0=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=$(date +%s.%N)
  echo "$t $op $who $(awk "BEGIN { print $t1 - $t0 }")" >> "$WORK/results"
}

for ((r = 0; r <= RUNS; r++)); do
  for t in $TYPES; do
    for who in A B; do
      cli=$A
      [ "$who" = B ] && cli=$B
      once "$who" enc "$t" "$cli" encrypt --type "$t" --password-file "$WORK/pw" "$WORK/in.bin" \
        "$WORK/x.SEC"
      once "$who" dec "$t" "$cli" decrypt --password-file "$WORK/pw" "$WORK/x.SEC" "$WORK/x.out"
      cmp -s "$WORK/in.bin" "$WORK/x.out" || { echo "round trip differs: $who type $t" >&2; exit 1; }
      rm -f "$WORK/x.SEC" "$WORK/x.SCX" "$WORK/x.out"
    done
  done
  # The first round only warms up.
  [ "$r" -eq 0 ] && : > "$WORK/results"
done

echo "== ${SIZE_MIB} MiB of random bytes, medians of ${RUNS} interleaved rounds =="
awk '
  { key = $1 " " $2 " " $3; n[key]++; v[key, n[key]] = $4; types[$1] = 1 }
  function median(key,   i, j, m, x, a) {
    m = n[key]; for (i = 1; i <= m; i++) a[i] = v[key, i]
    for (i = 2; i <= m; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    printf "%-6s %-4s %9s %9s %8s\n", "type", "op", "A s", "B s", "B / A"
    for (t in types) for (k = 1; k <= 2; k++) {
      op = k == 1 ? "enc" : "dec"
      a = median(t " " op " A"); b = median(t " " op " B")
      printf "%-6s %-4s %9.3f %9.3f %8.2f\n", t, op, a, b, b / a
    }
  }' "$WORK/results" | sort -k1,1n -k2,2r
