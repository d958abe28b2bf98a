#!/usr/bin/env bash
# Builds every fuzz target (each fuzz/*.cpp) with clang and the sanitizers and
# runs each for SECONDS (default 30) on a scratch copy of its seed corpus in
# fuzz/corpus/<target>/, as many at once as there are processors.  The
# committed corpora never grow.  Exits non-zero when any target finds a
# crash, a leak, undefined behaviour or a hang; the inputs that did it are
# kept in $BUILD/fuzz-artifacts/<target>/.
#   bash fuzz/run.sh [SECONDS]      build dir: $FUZZ_BUILD_DIR or build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROKUZA_FUZZ=ON >/dev/null
targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$BUILD" --target "${targets[@]}" -j"$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$BUILD/fuzz-artifacts"

run_one() {
  local name=$1 dir="$scratch/$1"
  mkdir -p "$dir/corpus" "$dir/crash"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$dir/corpus/"; fi
  if "$BUILD/$name" -max_total_time="$SECONDS_EACH" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/crash/" "$dir/corpus" >"$dir/log" 2>&1; then
    echo "fuzz: $name ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" |
      grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz: $name FAILED" >&2
    tail -n 40 "$dir/log" >&2
    mkdir -p "$artifacts/$name"
    cp -R "$dir/crash/." "$artifacts/$name/" 2>/dev/null || true
    echo "fuzz: inputs kept in $artifacts/$name" >&2
    touch "$scratch/failed"
  fi
}

running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
if [ -e "$scratch/failed" ]; then exit 1; fi
echo "fuzz: all ${#targets[@]} targets ran ${SECONDS_EACH}s without a finding"
