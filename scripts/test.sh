#!/usr/bin/env bash
# Sets everything up, builds, runs every test, then each fuzz target for a
# bounded time (FUZZ_SECONDS, 30 by default; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ "${FUZZ_SECONDS:-30}" != "0" ] && [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh "${FUZZ_SECONDS:-30}"
fi
