#!/bin/sh
# check-layers.sh - fails when a file under zulib/ includes from a folder above
# its own. The folders, bottom to top; each may use itself and those below:
#   base values symbols lex interp api
# The public header (include/zulib.h, included as "zulib.h") is below them all.
# Beside the layers: strlib, the string library, built on the public header
# alone like any host, may include "zulib.h" and nothing else of zulib.
# Usage: check-layers.sh [ZULIB_DIR]
root=${1:-"$(dirname "$0")/../zulib"}
order="base values symbols lex interp api"
public_only="strlib"

rank() {
  i=0
  for l in $order; do
    if [ "$l" = "$1" ]; then echo $i; return; fi
    i=$((i + 1))
  done
  echo -1
}

# Each quoted include of a file as "line folder/file", into the scratch file.
includes_of() {
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2/' > "${TMPDIR:-/tmp}/layers.$$"
}

bad=0
checked=0
for dir in $order; do
  own=$(rank "$dir")
  for file in "$root/$dir"/*; do
    [ -f "$file" ] || continue
    checked=$((checked + 1))
    includes_of "$file"
    while read -r line inc; do
      case "$inc" in
        zulib.h) continue ;;
        */*) folder=${inc%%/*} ;;
        *) echo "$file:$line: include \"$inc\" names no layer folder"; bad=1; continue ;;
      esac
      theirs=$(rank "$folder")
      if [ "$theirs" -lt 0 ]; then
        echo "$file:$line: include \"$inc\" is from no layer folder"; bad=1
      elif [ "$theirs" -gt "$own" ]; then
        echo "$file:$line: include \"$inc\": $dir/ may not use $folder/, which is above it"; bad=1
      fi
    done < "${TMPDIR:-/tmp}/layers.$$"
    rm -f "${TMPDIR:-/tmp}/layers.$$"
  done
done
for dir in $public_only; do
  for file in "$root/$dir"/*; do
    [ -f "$file" ] || continue
    checked=$((checked + 1))
    includes_of "$file"
    while read -r line inc; do
      case "$inc" in
        zulib.h) ;;
        */*) echo "$file:$line: include \"$inc\": $dir/ uses only the public header zulib.h"; bad=1 ;;
        *) [ -f "$root/$dir/$inc" ] ||
             { echo "$file:$line: include \"$inc\": $dir/ uses only the public header zulib.h"; bad=1; } ;;
      esac
    done < "${TMPDIR:-/tmp}/layers.$$"
    rm -f "${TMPDIR:-/tmp}/layers.$$"
  done
done
# A folder outside the order would escape the check.
for d in "$root"/*/; do
  name=$(basename "$d")
  [ "$name" = include ] && continue
  case " $public_only " in *" $name "*) continue ;; esac
  if [ "$(rank "$name")" -lt 0 ]; then
    echo "$d: folder is not in the layer order ($order)"; bad=1
  fi
done
if [ $bad -ne 0 ]; then echo "layer check failed"; exit 1; fi
echo "layer check: $checked files, every include goes to the same folder or one below"
