#!/usr/bin/env bash
# Fails when a file includes a header of a layer its own does not link, or
# when a layer links one it never includes.  The order is not written here:
# it is read from the CMake link lists,
#   src/core/CMakeLists.txt   rokuza_core_module(NAME rokuza_core_DEP ...)
#   src/gui/CMakeLists.txt    set(deps_ROOM ROOM ...); every room links the core
#   tests/CMakeLists.txt      set(gui_test_room_DIR ROOM) where a GUI test
#                             folder is not named after its room
# and the executables' target_link_libraries (rokuza-cli, rokuza).  Both
# "…" and <…> includes count, also relative ones ("../fileops/x.h").
# Usage: check_includes.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

flat() { tr '\n' ' ' <"$1"; }

declare -A direct=() # layer -> the layers it links, as declared
declare -A is_layer=()
while read -r decl; do
  decl=${decl#rokuza_core_module(}
  decl=${decl%)}
  read -r -a words <<<"$decl"
  name=core/${words[0]}
  is_layer[$name]=1
  direct[$name]=""
  for w in "${words[@]:1}"; do
    [[ $w =~ ^rokuza_core_([a-z0-9_]+)$ ]] && direct[$name]+=" core/${BASH_REMATCH[1]}"
  done
done < <(flat src/core/CMakeLists.txt | grep -oE 'rokuza_core_module\([a-z][^)]*\)' |
  grep -v '^rokuza_core_module(name')
core_layers=$(printf '%s\n' "${!is_layer[@]}" | sort | tr '\n' ' ')

if [ -f src/gui/CMakeLists.txt ]; then
  while read -r decl; do
    decl=${decl#set(deps_}
    decl=${decl%)}
    read -r -a words <<<"$decl"
    name=gui/${words[0]}
    is_layer[$name]=1
    direct[$name]=""
    for w in "${words[@]:1}"; do direct[$name]+=" gui/$w"; done
  done < <(flat src/gui/CMakeLists.txt | grep -oE 'set\(deps_[a-z0-9_]+[^)]*\)')
fi
gui_layers=$(printf '%s\n' "${!is_layer[@]}" | grep '^gui/' | sort | tr '\n' ' ' || true)

# Everything a layer may include: its own, and all it links, directly or not.
declare -A below=()
bad=0
closure() {
  local start=$1 todo=(${direct[$1]}) seen=" " l
  while [ ${#todo[@]} -gt 0 ]; do
    l=${todo[0]}
    todo=("${todo[@]:1}")
    [[ $seen == *" $l "* ]] && continue
    seen+="$l "
    if [ -z "${is_layer[$l]:-}" ]; then
      echo "link list: $start links $l, which is no layer" >&2
      bad=1
      continue
    fi
    todo+=(${direct[$l]})
  done
  if [[ $seen == *" $start "* ]]; then
    echo "link list: $start links itself through a cycle" >&2
    bad=1
  fi
  below[$start]=$seen
}
for l in "${!is_layer[@]}"; do closure "$l"; done
# Every GUI room links the whole core.
for l in $gui_layers; do below[$l]+="$core_layers"; done

# The executables: what their link lines name.
exe_allows() {
  local target=$1 line
  line=$(flat "$2" | grep -oE "target_link_libraries\($target [^)]*\)" || true)
  local allowed=" "
  [[ $line == *rokuza_core* || $line == *rokuza_gui* ]] && allowed+="$core_layers"
  [[ $line == *rokuza_gui* ]] && allowed+="$gui_layers"
  echo "$allowed"
}
below[cli]=$(exe_allows rokuza-cli src/cli/CMakeLists.txt)
[ -f src/gui/CMakeLists.txt ] && below[main]=$(exe_allows rokuza src/gui/CMakeLists.txt)

# The layer a path belongs to, or nothing.
declare -A test_room=()
if [ -f tests/CMakeLists.txt ]; then
  while read -r decl; do
    [[ $decl =~ set\(gui_test_room_([a-z0-9_]+)\ +([a-z0-9_]+)\) ]] &&
      test_room[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  done < <(flat tests/CMakeLists.txt | grep -oE 'set\(gui_test_room_[a-z0-9_]+ +[a-z0-9_]+\)')
fi
layer_of() {
  local p=$1 rest
  case $p in
    src/core/*/*)
      rest=${p#src/core/}
      echo "core/${rest%%/*}"
      ;;
    src/gui/*/*)
      rest=${p#src/gui/}
      echo "gui/${rest%%/*}"
      ;;
    src/cli/*) echo cli ;;
    src/main.cpp) echo main ;;
    tests/gui/*/*)
      rest=${p#tests/gui/}
      rest=${rest%%/*}
      echo "gui/${test_room[$rest]:-$rest}"
      ;;
  esac
}

# a/b/../c -> a/c
normalize() {
  local IFS=/ part out=()
  for part in $1; do
    case $part in
      . | "") ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

declare -A used=()
check_file() {
  local file=$1 from target inc path
  from=$(layer_of "$file")
  [ -n "$from" ] || return 0
  while IFS= read -r inc; do
    target=${inc:1:${#inc}-2}
    case $target in
      core/* | gui/* | cli/*) path=src/$target ;;
      *)
        [ "${inc:0:1}" = '"' ] || continue
        path=$(normalize "$(dirname "$file")/$target")
        ;;
    esac
    local to
    to=$(layer_of "$path")
    [ -n "$to" ] || continue
    [ "$to" = "$from" ] && continue
    [[ $file == tests/* ]] || used[$from]+=" $to "
    if [[ ${below[$from]:-} != *" $to "* ]]; then
      echo "include order: $file ($from) includes $target ($to), which $from does not link" >&2
      bad=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<][^">]+[">]).*/\1/p' "$file")
}

while IFS= read -r f; do
  check_file "$f"
done < <(find src tests/gui -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)

# A layer links only what it uses.
for l in "${!is_layer[@]}"; do
  for d in ${direct[$l]}; do
    if [[ ${used[$l]:-} != *" $d "* ]]; then
      echo "link list: $l links $d, which none of its files includes" >&2
      bad=1
    fi
  done
done

if [ "$bad" -ne 0 ]; then
  echo "check_includes: the includes and the CMake link lists disagree" >&2
  exit 1
fi
echo "check_includes: ok"
