#!/usr/bin/env bash
# Sets everything up and runs every gate, in this order:
#   1. clang-format check of every tracked C++ file; the rooms' include rule
#   2. the build with warnings as errors, and every test (unit, CLI, GUI,
#      the staged install and the Debian package)
#   3. the unit, CLI and GUI tests under AddressSanitizer + UndefinedBehavior-
#      Sanitizer, the core and CLI tests under ThreadSanitizer
#   4. each fuzz target for a bounded time (FUZZ_SECONDS, 30 by default; 0
#      skips fuzzing), only after everything above is green
# SANITIZE=0 skips step 3.  The exit status is non-zero when any gate fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
failed_gates=()
gate() {
  local name=$1
  shift
  echo "=== $name"
  if ! "$@"; then
    status=1
    failed_gates+=("$name")
    return 1
  fi
}
run_ctest() {
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" | tee -a "$log"
}
run_sanitized() {
  bash scripts/sanitize.sh "$1" | tee -a "$log"
}

gate format bash scripts/check_format.sh || true
# Each layer includes only what its CMake link list names; checked before
# anything is built.
gate includes bash scripts/check_includes.sh || true
if gate build bash scripts/build.sh -DROKUZA_WERROR=ON; then
  gate tests run_ctest || true
fi
if [ "${SANITIZE:-1}" != "0" ]; then
  gate asan+ubsan run_sanitized asan || true
  gate tsan run_sanitized tsan || true
fi
if [ "$status" -eq 0 ] && [ "${FUZZ_SECONDS:-30}" != "0" ] && [ -f fuzz/run.sh ]; then
  gate fuzz bash fuzz/run.sh "${FUZZ_SECONDS:-30}" || true
fi

[ ${#failed_gates[@]} -eq 0 ] || echo "failed: ${failed_gates[*]}"
# The test count of all runs once more as the last line, for whoever reads
# only the end.
total=0 failed=0
while read -r f t; do
  total=$((total + t))
  failed=$((failed + f))
done < <(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/p' "$log")
echo "tests: $((total - failed)) passed, $failed failed"
exit "$status"
