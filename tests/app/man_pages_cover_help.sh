#!/usr/bin/env bash
# Each option a program's --help names has an entry of its own in the program's manual page
# (a line that starts with it in bold), and each option entry of the page is one --help names:
# the two never drift apart.
# usage: man_pages_cover_help.sh PROGRAM PAGE.scd [PROGRAM PAGE.scd]...
set -euo pipefail

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The long options in a text, one a line: "--frames N" and "--frames=N" give --frames.
long_options() { grep -oE -- '(^|[^[:alnum:]-])--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+' | sort -u; }

while [ $# -ge 2 ]; do
    program=$1
    page=$2
    shift 2
    name=$(basename "$program")
    before=$failures
    # The usage lines and the option list, which are indented; not the notes at the left margin.
    named=$("$program" --help | grep -E '^(usage:|[[:space:]])' | long_options)
    [ -n "$named" ] || fail "$name --help names no option"
    entries=$(grep -E -- '^\*--[a-z]' "$page" | long_options)
    for option in $named; do
        grep -qxF -- "$option" <<<"$entries" || fail "$name --help names $option, $(basename "$page") has no entry for it"
    done
    for option in $entries; do
        grep -qxF -- "$option" <<<"$named" || fail "$(basename "$page") has an entry for $option, $name --help does not name it"
    done
    [ "$failures" -ne "$before" ] || echo "ok: $name: $(wc -w <<<"$named") options in --help and in $(basename "$page")"
done
[ $# -eq 0 ] || fail "a PROGRAM without its PAGE: $*"
exit $((failures > 0))
