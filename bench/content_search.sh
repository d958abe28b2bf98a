#!/usr/bin/env bash
# The content search side by side with grep: rokuza-cli search --contains
# over FILES type 3 files of 10 KB against grep -rl over the same files in
# plain form, both looking for a text none of them holds (so both read every
# file to its end).  Prints the median wall time of each and their ratio.
# Run by hand, not in CI:
#
#   bash bench/content_search.sh [FILES]          (default 10000)
#
# Environment: RUNS (5), CLI (build/rokuza-cli), WORK (a scratch directory;
# default a new one under /var/tmp, removed at the end unless KEEP=1).
# With SETUP_ONLY=1 it only makes the files and prints the two commands.
set -euo pipefail
cd "$(dirname "$0")/.."

FILES=${1:-10000}
RUNS=${RUNS:-5}
CLI=$(realpath "${CLI:-build/rokuza-cli}")
[ -x "$CLI" ] || { echo "build rokuza-cli first (bash scripts/build.sh)" >&2; exit 2; }
WORK=${WORK:-$(mktemp -d /var/tmp/rokuza-content-bench.XXXXXX)}
[ "${KEEP:-0}" = 1 ] || [ "${SETUP_ONLY:-0}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home"
mkdir -p "$ROKUZA_HOME" "$WORK/sec" "$WORK/plain" "$WORK/unique"
printf 'bench\nbench\n' > "$WORK/pw2"
printf 'bench\n' > "$WORK/pw"
"$CLI" password init --password-file "$WORK/pw2" > /dev/null 2>&1 || true

# 100 different texts of 10 KB (lines of words), each encrypted once; the
# tree holds copies of them in 100 directories.
if [ ! -e "$WORK/ready" ]; then
  for i in $(seq 0 99); do
    awk -v seed="$i" 'BEGIN { srand(seed); n = 0;
      while (n < 10240) { line = ""; for (w = 0; w < 10; w++) {
        len = 3 + int(rand() * 6); word = "";
        for (c = 0; c < len; c++) word = word sprintf("%c", 97 + int(rand() * 26));
        line = line word " " }
        print line; n += length(line) + 1 } }' > "$WORK/unique/$i.txt"
    "$CLI" encrypt --type 3 --password-file "$WORK/pw" "$WORK/unique/$i.txt" \
      "$WORK/unique/$i.SEC" > /dev/null
  done
  for d in $(seq 0 99); do mkdir -p "$WORK/sec/d$d" "$WORK/plain/d$d"; done
  for n in $(seq 0 $((FILES - 1))); do
    d=$((n % 100)) u=$(((n / 100) % 100))
    cp "$WORK/unique/$u.SEC" "$WORK/sec/d$d/f$n.SEC"
    cp "$WORK/unique/$u.txt" "$WORK/plain/d$d/f$n.txt"
  done
  touch "$WORK/ready"
fi

ROKUZA=("$CLI" search --password-file "$WORK/pw" --contains "zzqqzz" "$WORK/sec")
GREP=(grep -rl "zzqqzz" "$WORK/plain")
if [ "${SETUP_ONLY:-0}" = 1 ]; then
  echo "ROKUZA_HOME=$ROKUZA_HOME ${ROKUZA[*]}"
  echo "${GREP[*]}"
  exit 0
fi

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
wall() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
"${ROKUZA[@]}" > /dev/null 2>&1 || true  # warm the page cache
"${GREP[@]}" > /dev/null 2>&1 || true
r=() g=()
for _ in $(seq 1 "$RUNS"); do
  r+=("$(wall "${ROKUZA[@]}")")
  g+=("$(wall "${GREP[@]}")")
done
rm=$(printf '%s\n' "${r[@]}" | median)
gm=$(printf '%s\n' "${g[@]}" | median)
printf 'files: %d type 3 files of 10 KB\n' "$FILES"
printf 'rokuza-cli search --contains  median %.3f s\n' "$rm"
printf 'grep -rl (plain files)        median %.3f s\n' "$gm"
printf 'ratio rokuza / grep           %.2f\n' "$(echo "$rm / $gm" | bc -l)"
