#!/usr/bin/env bash
# The include check against planted faults, each in a fresh copy of the
# sources: the copy as it is passes, every planted fault fails.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
check=$src/scripts/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$src/src" "$work/tree/"
  mkdir -p "$work/tree/tests"
  cp -r "$src/tests/gui" "$src/tests/CMakeLists.txt" "$work/tree/tests/"
}
# plant DESCRIPTION FILE LINE: appends LINE to FILE in a fresh copy.
failures=0
expect_fail() {
  local what=$1 file=$2 line=$3
  fresh
  if [ -n "$file" ]; then printf '%s\n' "$line" >>"$work/tree/$file"; fi
  if bash "$check" "$work/tree" >"$work/out" 2>&1; then
    echo "FAIL: not caught: $what" >&2
    failures=$((failures + 1))
  else
    echo "caught: $what: $(grep -m1 -E 'include order|link list' "$work/out")"
  fi
}

fresh
if ! bash "$check" "$work/tree"; then
  echo "FAIL: the sources as they are do not pass" >&2
  exit 1
fi

expect_fail "core cycle, base includes fileops" src/core/base/error.h \
  '#include "core/fileops/file_list.h"'
expect_fail "core cycle, angle form" src/core/base/io_reason.cpp '#include <core/secfile/header.h>'
expect_fail "core cycle, relative form" src/core/text/cp932.cpp '#include "../cipher/cipher.h"'
expect_fail "core includes gui" src/core/fileops/file_list.cpp '#include "gui/platform/ui.h"'
expect_fail "gui room includes a room above" src/gui/platform/ui.h '#include "../app/main_window.h"'
expect_fail "cli includes gui" src/cli/main.cpp '#include "gui/platform/ui.h"'
expect_fail "program includes cli" src/main.cpp '#include "cli/cli.h"'
expect_fail "room tests include a room above" tests/gui/fileops/fileops_fixture.h \
  '#include "gui/app/main_window.h"'
# A link nothing uses, and a cycle in the link lists themselves.
fresh
sed -i 's/^rokuza_core_module(text)$/rokuza_core_module(text rokuza_core_settings)/' \
  "$work/tree/src/core/CMakeLists.txt"
grep -q 'rokuza_core_module(text rokuza_core_settings)' "$work/tree/src/core/CMakeLists.txt"
if bash "$check" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: not caught: a link list cycle and unused link" >&2
  failures=$((failures + 1))
fi
fresh
sed -i 's/^set(deps_editor platform secfile)$/set(deps_editor platform secfile fileops)/' \
  "$work/tree/src/gui/CMakeLists.txt"
if bash "$check" "$work/tree" >/dev/null 2>&1; then
  echo "FAIL: not caught: a room that links one it never includes" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
