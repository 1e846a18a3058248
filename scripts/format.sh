#!/usr/bin/env bash
# Formats the C++ sources of src/, tests/, bench/ and tools/ in place with clang-format and
# the rules of .clang-format at the root.
#   scripts/format.sh            format every file
#   scripts/format.sh --check    change nothing; list the files that would change (exit 1 if any)
set -euo pipefail
cd "$(dirname "$0")/.."

FORMAT="${CLANG_FORMAT:-}"
if [ -z "$FORMAT" ]; then
  for candidate in clang-format clang-format-14; do
    if command -v "$candidate" >/dev/null; then FORMAT="$candidate"; break; fi
  done
fi
if [ -z "$FORMAT" ]; then
  echo "No se encontró clang-format (scripts/setup.sh lo instala)." >&2
  exit 1
fi

mode=format
case "${1:-}" in
  --check) mode=check ;;
  "") ;;
  *) echo "uso: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

mapfile -d '' files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "$mode" = format ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$FORMAT" -i --style=file
  exit 0
fi
changed=0
for f in "${files[@]}"; do
  if ! "$FORMAT" --style=file "$f" | cmp -s - "$f"; then
    echo "$f"
    changed=1
  fi
done
exit "$changed"
