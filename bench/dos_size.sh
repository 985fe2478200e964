#!/usr/bin/env bash
# The DOS executables' size on disk and the memory DOS gives each when it loads it: the PSP,
# the load image and the extra paragraphs the MZ header asks for (bss, stacks, far buffers).
# usage: dos_size.sh EXE...
set -euo pipefail

psp_bytes=256

# The 16-bit little-endian word at byte offset $2 of file $1.
word() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }

echo "| Program | File | Memory when loaded |"
echo "|---|---|---|"
for exe in "$@"; do
    [ "$(word "$exe" 0)" = 23117 ] || { echo "dos_size: $exe is not an MZ executable" >&2; exit 1; }
    last=$(word "$exe" 2) pages=$(word "$exe" 4) header=$(word "$exe" 8) extra=$(word "$exe" 10)
    image=$((pages * 512 - (last ? 512 - last : 0) - header * 16))
    memory=$((psp_bytes + image + extra * 16))
    printf '| `%s` | %d bytes | %d bytes |\n' "$(basename "$exe")" "$(stat -c %s "$exe")" "$memory"
done
