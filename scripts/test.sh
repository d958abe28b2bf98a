#!/usr/bin/env bash
# Sets everything up, builds, runs every test, then each fuzz target for a
# bounded time (FUZZ_SECONDS, 30 by default; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Rooms include only rooms below them; checked before anything is built.
bash scripts/check_includes.sh
bash scripts/build.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" | tee "$log" ||
  status=$?
if [ "$status" -eq 0 ] && [ "${FUZZ_SECONDS:-30}" != "0" ] && [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh "${FUZZ_SECONDS:-30}" || status=$?
fi
# The test count once more as the last line, for whoever reads only the end.
if summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log"); then
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$status"
