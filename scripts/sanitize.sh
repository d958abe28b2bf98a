#!/usr/bin/env bash
# The tests once more under sanitizers, each in its own build directory with
# only what those tests need (no benchmarks, no packaging):
#   bash scripts/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer,
#                                   core, CLI and GUI tests, in build-asan/
#   bash scripts/sanitize.sh tsan   ThreadSanitizer, core and CLI tests (where
#                                   the threads are), in build-tsan/
# The desktop program's threads are its jobs (FileJob, SearchJob); their
# threading (start, stop, the questions asked on the GUI thread, the end
# posted back) is core/fileops/worker_thread.h, which has no Qt, and its
# tests run here.  The GUI tests themselves stay out of the TSan run: Qt is
# not built for ThreadSanitizer, so its queued calls and locks are invisible
# to it and the reports would be unreliable.
# rokuza-cli is instrumented too, so the CLI tests see what happens inside
# it.  Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?asan or tsan}
case $mode in
  asan) sanitizers=address,undefined gui=ON ;;
  tsan) sanitizers=thread gui=OFF ;;
  *)
    echo "usage: $0 asan|tsan" >&2
    exit 2
    ;;
esac
dir=${SANITIZE_BUILD_DIR:-build-$mode}
mkdir -p "$dir"
# -O1: most of the speed of an optimised build for much less compile time.
BUILD_DIR=$dir BUILD_TYPE=Debug bash scripts/build.sh -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DROKUZA_SANITIZE="$sanitizers" \
  -DROKUZA_GUI=$gui -DROKUZA_BENCH=OFF -DROKUZA_WERROR=ON >"$dir/build.log" 2>&1 ||
  {
    tail -40 "$dir/build.log"
    exit 1
  }
supp=$PWD/scripts/sanitizer
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A race ends the process at once with a report, whatever the test expected.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:exitcode=66"
# The kill and layering scripts test what the file system and the build
# keep, not memory or threads; each of their hundreds of commands pays a
# full-cost Argon2id, many times slower instrumented, and the normal build
# runs them.  A core-dump check cannot run under a sanitizer's own SIGSEGV
# handler.  The window-manager check runs the program on a real X server,
# where libxkbcommon-x11 reads past a buffer of its own at start-up
# (AddressSanitizer reports it inside that library, not in ours).
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" \
  -E '^(CrashConsistency|RekeyKill|CheckIncludesCatchesPlantedFaults|NoCoreDump|conversion_minimised)$'
