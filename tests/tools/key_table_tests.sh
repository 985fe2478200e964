#!/usr/bin/env bash
# The key table's compiler: what it refuses, by line, and how a code given for two usages comes
# out in each table (both usages for the intro, one row for the page).
# usage: key_table_tests.sh compile_keys.cmake
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each case: the table's lines, then the message it gives (empty: accepted).
cases=(
    $'Escape 0x29 0x01\nSpace 0x29 0x39'   'keys.txt:2: usage 0x29 already given at line 1'
    $'Backslash 0x31 0x2B\nBackslash 0x32 0x2C'   'keys.txt:2: Backslash already has make code 0x2B'
    $'Escape 0x29 0x00'   'keys.txt:1: make code 0x00 is no key'
    $'; a comment\nEscape 0x29'   'keys.txt:2: not "CODE 0xUSAGE 0xMAKECODE"'
    $'Backslash 0x31 0x2B\nBackslash 0x32 0x2b ; the ISO key'   ''
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    printf '%s\n' "${cases[i]}" >"$work/keys.txt"
    expected=${cases[i + 1]}
    for output in table.hpp table.js; do
        rm -f "$work/$output"
        if cmake -DSOURCE="$work/keys.txt" -DOUTPUT="$work/$output" -P "$script" >"$work/out.txt" 2>&1; then
            [ -z "$expected" ] || fail "$output from case $((i / 2 + 1)) was accepted, not refused with '$expected'"
        else
            [ -n "$expected" ] || fail "$output from case $((i / 2 + 1)) was refused: $(cat "$work/out.txt")"
            grep -qF "$expected" "$work/out.txt" || fail "case $((i / 2 + 1)) said: $(cat "$work/out.txt")"
            [ ! -e "$work/$output" ] || fail "case $((i / 2 + 1)) wrote $output though refused"
        fi
    done
done

# The last case's tables: two rows for the intro, one for the page.
[ "$(grep -ci '0x2B},' "$work/table.hpp")" = 2 ] || fail "the C++ table: $(cat "$work/table.hpp")"
[ "$(grep -c 'Backslash: 0x2B' "$work/table.js")" = 1 ] || fail "the page's table: $(cat "$work/table.js")"
echo "ok: $((${#cases[@]} / 2)) key tables"
