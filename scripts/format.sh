#!/usr/bin/env bash
# Formats every C++ file of the project (src tools tests bench) as .clang-format says.
# With --check nothing changes: it lists each file that differs and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)
if [ "${1:-}" = --check ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
