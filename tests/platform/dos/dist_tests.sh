#!/usr/bin/env bash
# The DOS release archives as make dos-dist writes them: vuvadeva.zip holds the executable, a
# FILE_ID.DIZ within the boards' limits and VUVADEVA.TXT in code page 437 with CRLF; the js-dos
# bundle holds the executable and its dosbox.conf; written again a second later, both are the
# same bytes.
# usage: dist_tests.sh DOS_DIR WRITE_ARCHIVES_SH
set -euo pipefail
dos=$1
write_archives=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

zip=$dos/vuvadeva.zip
bundle=$dos/vuvadeva.jsdos
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "VUVADEVA.EXE FILE_ID.DIZ VUVADEVA.TXT " ] ||
    fail "vuvadeva.zip holds $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -p "$zip" VUVADEVA.EXE | cmp - "$dos/VUVADEVA.EXE" || fail "vuvadeva.zip: VUVADEVA.EXE is not the built one"
unzip -p "$zip" FILE_ID.DIZ >"$work/diz"
unzip -p "$zip" VUVADEVA.TXT >"$work/txt"
for text in diz txt; do
    # Every line ends in CR LF, and no byte is outside printable code page 437 (plus CR LF).
    [ "$(tr -d '\r' <"$work/$text" | wc -l)" = "$(grep -c $'\r$' "$work/$text")" ] || fail "$text: a line without CR LF"
    [ "$(LC_ALL=C tr -d '\r\n\040-\176\200-\377' <"$work/$text" | wc -c)" = 0 ] || fail "$text: a control character"
    [ "$(tail -c 2 "$work/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text: no CR LF at the end"
done
[ "$(wc -l <"$work/diz")" -le 10 ] || fail "FILE_ID.DIZ has $(wc -l <"$work/diz") lines, more than 10"
LC_ALL=C awk '{ sub(/\r$/, "") } length($0) > 45 { exit 1 }' "$work/diz" || fail "FILE_ID.DIZ: a line of more than 45 characters"
# The exit line's square is code page 437's FEh.
LC_ALL=C grep -q $'VUVADEVA \xfe +41-31-970-4418\r$' "$work/txt" || fail "VUVADEVA.TXT: no exit line in code page 437"
for heading in 'What it is' 'Keys' 'What it needs' 'Licence'; do
    grep -q "^$heading"$'\r$' "$work/txt" || fail "VUVADEVA.TXT: no part '$heading'"
done
pass "vuvadeva.zip: the executable, FILE_ID.DIZ within 10 lines of 45, VUVADEVA.TXT in code page 437 with CR LF"

[ "$(unzip -Z1 "$bundle" | tr '\n' ' ')" = ".jsdos/ .jsdos/dosbox.conf VUVADEVA.EXE " ] ||
    fail "vuvadeva.jsdos holds $(unzip -Z1 "$bundle" | tr '\n' ' ')"
unzip -p "$bundle" VUVADEVA.EXE | cmp - "$dos/VUVADEVA.EXE" || fail "vuvadeva.jsdos: VUVADEVA.EXE is not the built one"
pass "vuvadeva.jsdos: the executable and .jsdos/dosbox.conf"

sleep 1
bash "$write_archives" "$dos/VUVADEVA.EXE" "$work"
cmp "$zip" "$work/vuvadeva.zip" || fail "vuvadeva.zip differs when written again"
cmp "$bundle" "$work/vuvadeva.jsdos" || fail "vuvadeva.jsdos differs when written again"
pass "both archives are the same bytes when written again"
