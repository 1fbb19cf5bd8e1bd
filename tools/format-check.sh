#!/usr/bin/env bash
# Fails, listing the files, when a C++ file in src/, tests/ or bench/ is not
# laid out as .clang-format says. `tools/format-check.sh --fix` lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}

mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                  'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = --fix ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
unformatted=$(printf '%s\0' "${files[@]}" |
    xargs -0 -I{} -P "$(nproc)" sh -c '"$0" --dry-run -Werror "$1" 2>/dev/null || echo "$1"' \
        "$format" {} | sort)
if [ -n "$unformatted" ]; then
    echo "Not laid out as .clang-format says (tools/format-check.sh --fix):"
    echo "$unformatted"
    exit 1
fi
