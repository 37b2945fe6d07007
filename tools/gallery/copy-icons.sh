#!/usr/bin/env bash
# Copies into resources/icons/bootstrap/ every Bootstrap Icons SVG that src/platform/views/SymbolMap.cpp
# names and that is missing there, from Debian's bootstrap-icons package.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source_dir=/usr/share/bootstrap-icons/svg
target="$here/resources/icons/bootstrap"
mkdir -p "$target"
grep -oE '\{"[^"]+", "[^"]+"\}' "$here/src/platform/views/SymbolMap.cpp" | sed -E 's/.*, "([^"]+)"\}/\1/' | sort -u |
while read -r file; do
  [ -f "$target/$file.svg" ] && continue
  if [ ! -f "$source_dir/$file.svg" ]; then
    echo "missing in the package: $file.svg" >&2
    exit 1
  fi
  cp "$source_dir/$file.svg" "$target/"
  echo "copied $file.svg"
done
