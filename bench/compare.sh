#!/usr/bin/env bash
# Side by side, in one run: rokuza-cli's direct conversion of every cipher
# type against age (with a key file, and "age-p" with a passphrase, whose
# scrypt stands beside Type9's Argon2id), openssl enc -aes-256-ctr,
# gpg --symmetric and dd bs=1M on
# a file of random bytes and a file of text; then rokuza-cli search over
# 10,000 ".SEC" files in 100 directories against find | xargs head -c 3000.
# Prints medians, ratios (rokuza / age, search / find), CPU utilisation
# (user + system time over wall time, in cores), peak memory and the store
# check every command pays (measured in the same rounds); then the
# thread-scaling curve of type 8 and the fsync floor: dd conv=fsync of each
# output's size, below which no conversion that flushes its output can go;
# and the CPU time the host took from this machine meanwhile (steal), which
# on a shared virtual machine slows the many-threaded conversions most.
# Run by hand, not in CI:
#
#   bash bench/compare.sh [--load N] [SIZE_MIB]          (default 256)
#
# --load N runs N busy processes beside every run (one per core: --load
# "$(nproc)"), as other work on a desktop would.  Environment: RUNS (3),
# TYPES ("1 2 3 4 5 6 7 8 9"), BUILD_DIR (build), CLI ($BUILD_DIR/rokuza-cli),
# BENCH ($BUILD_DIR/bench_fileops, for the conversion's own peak memory),
# WORK (a scratch directory; default a new one under /var/tmp).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/busy_load.sh
. bench/busy_load.sh

LOAD=0
if [ "${1:-}" = "--load" ]; then
  LOAD=${2:?--load takes a number}
  shift 2
fi
SIZE_MIB=${1:-256}
RUNS=${RUNS:-3}
TYPES=${TYPES:-"1 2 3 4 5 6 7 8 9"}
BUILD_DIR=${BUILD_DIR:-build}
CLI=$(realpath "${CLI:-$BUILD_DIR/rokuza-cli}")
BENCH=${BENCH:-$BUILD_DIR/bench_fileops}
BENCH_TYPE9=${BENCH_TYPE9:-$BUILD_DIR/bench_type9}
[ -x "$CLI" ] || { echo "build rokuza-cli first (bash scripts/build.sh)" >&2; exit 2; }

# --- tools -----------------------------------------------------------------
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
need=()
command -v age >/dev/null || need+=(age)
command -v gpg >/dev/null || need+=(gnupg)
command -v openssl >/dev/null || need+=(openssl)
[ -x /usr/bin/time ] || need+=(time)
command -v script >/dev/null || need+=(bsdutils)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi

# --- scratch space -----------------------------------------------------------
WORK=${WORK:-$(mktemp -d /var/tmp/rokuza-bench.XXXXXX)}
mkdir -p "$WORK"
trap 'stop_load; rm -rf "$WORK"' EXIT
export ROKUZA_HOME="$WORK/home" GNUPGHOME="$WORK/gnupg"
mkdir -p "$ROKUZA_HOME" "$GNUPGHOME"
chmod 700 "$GNUPGHOME"
printf 'bench-password\n' > "$WORK/pw"
printf 'bench-password\nbench-password\n' > "$WORK/pw2"
"$CLI" password init --password-file "$WORK/pw2" > /dev/null 2>&1
age-keygen -o "$WORK/age.key" 2> /dev/null
AGE_R=$(grep -o 'age1[0-9a-z]*' "$WORK/age.key" | head -1)
PW=(--password-file "$WORK/pw")

echo "ファイル作成中 / making the inputs: ${SIZE_MIB} MiB of random bytes and of text"
head -c $((SIZE_MIB << 20)) /dev/urandom > "$WORK/random.bin"
# (head ends the pipe early: awk's broken pipe is expected)
(LC_ALL=C awk -v n=$((SIZE_MIB << 20)) 'BEGIN {
  line = "暗号化ファイルの検索・表示 The quick brown fox jumps over the lazy dog 0123456789\n"
  chunk = ""; for (i = 0; i < 1024; i++) chunk = chunk sprintf("%06d ", i) line
  for (done = 0; done < n; done += length(chunk)) printf "%s", chunk }' || true) \
  | head -c $((SIZE_MIB << 20)) > "$WORK/text.txt"

RESULTS="$WORK/results"
: > "$RESULTS"

# CPU time the host took from this machine: on a shared virtual machine the
# threads of a conversion wait for it.
steal() { steal_ticks; }

# run LABEL OP CMD...: wall time (s), peak memory (KB) and CPU time (s) of one command.
run() {
  local label=$1 op=$2
  shift 2
  local t0 t1 s0 s1
  s0=$(steal)
  t0=$(date +%s.%N)
  /usr/bin/time -f "%M %U %S" -o "$WORK/mem" "$@" > /dev/null 2>&1 || {
    echo "failed: $*" >&2
    exit 1
  }
  t1=$(date +%s.%N)
  s1=$(steal)
  read -r mem user sys < "$WORK/mem"
  echo "$KIND $label $op $(awk "BEGIN { print $t1 - $t0 }") $mem $(awk "BEGIN { print $user + $sys }")" \
    "$(awk "BEGIN { print ($s1 - $s0) / $(getconf CLK_TCK) }")" >> "$RESULTS"
}

# Every tool writes new outputs, removed (untimed) after its turn, so no tool
# pays for another's files and the page cache stays small.
round() {
  local in=$1
  run dd copy dd if="$in" of="$WORK/dd.out" bs=1M status=none
  run age enc age -r "$AGE_R" -o "$WORK/x.age" "$in"
  run age dec age -d -i "$WORK/age.key" -o "$WORK/age.out" "$WORK/x.age"
  rm -f "$WORK/x.age" "$WORK/age.out" "$WORK/dd.out"
  # age reads a passphrase only from a terminal: script gives it one.
  run age-p enc sh -c "printf 'bench-password\nbench-password\n' |
    script -qec \"age -p -o '$WORK/x.agep' '$in'\" /dev/null"
  run age-p dec sh -c "printf 'bench-password\n' |
    script -qec \"age -d -o '$WORK/agep.out' '$WORK/x.agep'\" /dev/null"
  if [ "${CHECK:-1}" = 1 ]; then
    cmp -s "$in" "$WORK/agep.out" || { echo "round trip differs: age -p $in" >&2; exit 1; }
  fi
  rm -f "$WORK/x.agep" "$WORK/agep.out"
  run openssl enc openssl enc -aes-256-ctr -pbkdf2 -pass "file:$WORK/pw" -in "$in" -out "$WORK/x.ossl"
  run openssl dec openssl enc -d -aes-256-ctr -pbkdf2 -pass "file:$WORK/pw" -in "$WORK/x.ossl" \
    -out "$WORK/ossl.out"
  rm -f "$WORK/x.ossl" "$WORK/ossl.out"
  run gpg enc gpg --batch --yes --pinentry-mode loopback --passphrase-file "$WORK/pw" \
    --symmetric --cipher-algo AES256 --compress-algo none -o "$WORK/x.gpg" "$in"
  run gpg dec gpg --batch --yes --pinentry-mode loopback --passphrase-file "$WORK/pw" \
    -d -o "$WORK/gpg.out" "$WORK/x.gpg"
  rm -f "$WORK/x.gpg" "$WORK/gpg.out"
  # The program password's check that every command pays, in the same
  # rounds, so that the conversion alone can be told from it.
  run check check "$CLI" password check "${PW[@]}"
  for t in $TYPES; do
    run "type$t" enc "$CLI" encrypt --type "$t" "${PW[@]}" "$in" "$WORK/x$t.SEC"
    stat -c "%s" "$WORK/x$t.SEC" > "$WORK/size.$KIND.$t"
    run "type$t" dec "$CLI" decrypt "${PW[@]}" "$WORK/x$t.SEC" "$WORK/x$t.out"
    if [ "${CHECK:-1}" = 1 ]; then
      cmp -s "$in" "$WORK/x$t.out" || { echo "round trip differs: type $t $in" >&2; exit 1; }
    fi
    rm -f "$WORK/x$t.SEC" "$WORK/x$t.SCX" "$WORK/x$t.out"
  done
}

start_load "$LOAD"
[ "$LOAD" -gt 0 ] && echo "$LOAD busy processes run beside every measured run"
for KIND in random text; do
  in="$WORK/$KIND.bin"
  [ "$KIND" = text ] && in="$WORK/text.txt"
  echo "測定中 / measuring: $KIND (${RUNS} runs after a warm-up run)"
  KIND_REAL=$KIND
  KIND=warmup CHECK=1 round "$in"
  KIND=$KIND_REAL
  for ((r = 0; r < RUNS; r++)); do CHECK=0 round "$in"; done
done

# --- thread scaling of type 8 and the fsync floor --------------------------------
SCALING="$WORK/scaling"
: > "$SCALING"
threads_list="1 2 4 8 $(nproc)"
for th in $threads_list; do
  for ((r = 0; r < RUNS; r++)); do
    KIND=scaling run "t$th" enc "$CLI" encrypt --type 8 --threads "$th" "${PW[@]}" "$WORK/random.bin" \
      "$WORK/s.SEC"
    KIND=scaling run "t$th" dec "$CLI" decrypt --threads "$th" "${PW[@]}" "$WORK/s.SEC" "$WORK/s.out"
    rm -f "$WORK/s.SEC" "$WORK/s.SCX" "$WORK/s.out"
  done
done
for KIND in random text; do
  for ((r = 0; r < RUNS; r++)); do
    run plain floor dd if=/dev/zero of="$WORK/floor.out" bs=1M count="$SIZE_MIB" conv=fsync status=none
    rm -f "$WORK/floor.out"
  done
  for t in $TYPES; do
    mib=$(( ($(cat "$WORK/size.$KIND.$t") + (1 << 20) - 1) >> 20 ))
    for ((r = 0; r < RUNS; r++)); do
      run "type$t" floor dd if=/dev/zero of="$WORK/floor.out" bs=1M count="$mib" conv=fsync status=none
      rm -f "$WORK/floor.out"
    done
  done
done

# --- the search ----------------------------------------------------------------
echo "検索の準備 / making 10,000 .SEC files in 100 directories"
head -c 2000 /dev/urandom | base64 > "$WORK/small.txt"
"$CLI" encrypt --type 3 --description "検索ベンチ" "${PW[@]}" "$WORK/small.txt" "$WORK/small.SEC" > /dev/null
for d in $(seq 1 100); do
  mkdir -p "$WORK/tree/d$d"
  for f in $(seq 1 100); do cp "$WORK/small.SEC" "$WORK/tree/d$d/f$f.SEC"; done
done
KIND=search
run rokuza search "$CLI" search "${PW[@]}" "$WORK/tree"  # warm-up
sed -i '$d' "$RESULTS"
for ((r = 0; r < RUNS; r++)); do
  run rokuza search "$CLI" search "${PW[@]}" "$WORK/tree"
  run find search sh -c "find '$WORK/tree' -name '*.SEC' -print0 | xargs -0 head -c 3000 > /dev/null"
done
KIND=baseline
for ((r = 0; r < RUNS; r++)); do run rokuza check "$CLI" password check "${PW[@]}"; done

# --- report ----------------------------------------------------------------------
grep -v '^warmup ' "$RESULTS" | awk -v size="$SIZE_MIB" '
  { key = $1 " " $2 " " $3; n[key]++; t[key, n[key]] = $4; if ($5 > mem[key]) mem[key] = $5
    cpu[key] += $6 / ($4 > 0 ? $4 : 1)
    if ($1 != "search" && $1 != "baseline") { stolen[$1] += $7; wall[$1] += $4 } }
  function median(key,   i, j, v, m, a) {
    m = n[key]; for (i = 1; i <= m; i++) a[i] = t[key, i]
    for (i = 2; i <= m; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
    return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    split("random text", kinds, " ")
    for (k = 1; k <= 2; k++) {
      kind = kinds[k]
      printf "\n== %s, %d MiB: median seconds (ratio to age), peak memory ==\n", kind, size
      printf "%-8s %22s %22s %12s %9s %9s\n", "tool", "encrypt", "decrypt", "peak KB", "enc cpu", "dec cpu"
      ae = median(kind " age enc"); ad = median(kind " age dec")
      ntools = split("age age-p openssl gpg type1 type2 type3 type4 type5 type6 type7 type8 type9", tools, " ")
      for (i = 1; i <= ntools; i++) {
        tool = tools[i]; e = kind " " tool " enc"; d = kind " " tool " dec"
        if (!(e in n)) continue
        m = mem[e] > mem[d] ? mem[e] : mem[d]
        printf "%-8s %10.3f (%6.2f x) %10.3f (%6.2f x) %12d %9.2f %9.2f\n", tool, median(e),
               median(e) / ae, median(d), median(d) / ad, m, cpu[e] / n[e], cpu[d] / n[d]
      }
      if ((kind " type9 enc") in n && (kind " age-p enc") in n)
        printf "%-8s %10s (%6.2f x) %10s (%6.2f x)   (type9 / age-p: both derive the key from a password)\n",
               "t9/age-p", "", median(kind " type9 enc") / median(kind " age-p enc"), "",
               median(kind " type9 dec") / median(kind " age-p dec")
      c = kind " dd copy"
      printf "%-8s %10.3f (%6.2f x) %22s %12d\n", "dd", median(c), median(c) / ae, "", mem[c]
      printf "fsync floor (dd conv=fsync of the .SEC size; decryption writes %d MiB):\n ", size
      for (i = 5; i <= 12; i++) {
        f = kind " " tools[i] " floor"
        if (f in n) printf " %s %.3f s", tools[i], median(f)
      }
      printf "\n"
      printf "store check of every command above (median of its rounds): %.3f s\n", median(kind " check check")
      if (wall[kind] > 0)
        printf "CPU taken by the host (steal) during these runs: %.2f cores on average\n",
               stolen[kind] / wall[kind]
    }
    printf "\n== type 8, random: threads, median seconds, CPU in cores ==\n"
    printf "%-8s %10s %9s %10s %9s\n", "threads", "encrypt", "cpu", "decrypt", "cpu"
    for (th = 1; th <= 64; th++) {
      e = "scaling t" th " enc"; d = "scaling t" th " dec"
      if (e in n) printf "%-8d %10.3f %9.2f %10.3f %9.2f\n", th, median(e), cpu[e] / n[e], median(d), cpu[d] / n[d]
    }
    if (wall["scaling"] > 0)
      printf "CPU taken by the host (steal) during these runs: %.2f cores on average\n",
             stolen["scaling"] / wall["scaling"]
    rs = median("search rokuza search"); fs = median("search find search")
    printf "\n== search of 10,000 .SEC files in 100 directories ==\n"
    printf "rokuza-cli search %8.3f s  (%5.2f x find | xargs head -c 3000: %.3f s), peak %d KB\n",
           rs, rs / fs, fs, mem["search rokuza search"]
    printf "rokuza-cli password check alone (the store check every command above includes): %.3f s, peak %d KB\n",
           median("baseline rokuza check"), mem["baseline rokuza check"]
  }'

if [ -x "$BENCH" ]; then
  echo
  echo "== the conversion alone, in-process (random input, no store check): medians =="
  ROKUZA_BENCH_MIB=$SIZE_MIB "$BENCH" --benchmark_filter='BM_(En|De)crypt/' \
    --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '_median' || true
  echo
  echo "== the conversion's own peak memory (in-process, without the store check) =="
  ROKUZA_BENCH_MIB=$SIZE_MIB "$BENCH" --benchmark_filter='Peak' 2>/dev/null | grep -E 'Peak|peak' || true
fi
if [ -x "$BENCH_TYPE9" ]; then
  echo
  echo "== Type9 in-process: the stream alone (a key already made), its peak memory, one Argon2id =="
  ROKUZA_BENCH_MIB=$SIZE_MIB "$BENCH_TYPE9" 2>/dev/null | grep -E '^BM_' || true
fi
