#!/usr/bin/env bash
# The start-up's bounded waits in DOSBox, where a setting withholds an answer: on a Hercules card
# no VGA retrace comes, and VUVADEVA.EXE says so in one line, exits with errorlevel 1 and leaves
# the machine as it found it (the vectors of the timer and the keyboard, the video mode), as a
# small program records them before and after; VVREC.EXE the same. On a VGA a paced VVREC run
# leaves the same record unchanged.
# usage: answer_tests.sh VUVADEVA.EXE VVREC.EXE
set -euo pipefail
intro=$1
vvrec=$2
source "$(dirname "$0")/dosbox_support.sh"

cp "$intro" "$work/c/VUVADEVA.EXE"
cp "$vvrec" "$work/c/VVREC.EXE"
# MACHINE.COM writes to stdout the vectors of int 8 and 9 (0000:0020, 8 bytes) and the BIOS's
# video mode (0040:0049 as 0000:0449): push 0; pop ds; int 21h function 40h twice; exit.
printf '\x6a\x00\x1f\xb4\x40\xbb\x01\x00\xb9\x08\x00\xba\x20\x00\xcd\x21' >"$work/c/MACHINE.COM"
printf '\xb4\x40\xb9\x01\x00\xba\x49\x04\xcd\x21\xb8\x00\x4c\xcd\x21' >>"$work/c/MACHINE.COM"

# machine_kept RUN: the records before and after the run are the same, of 9 bytes each.
machine_kept() {
    [ "$(wc -c <"$work/c/${1^^}A.BIN")" = 9 ] || fail "$1: MACHINE.COM wrote $(wc -c <"$work/c/${1^^}A.BIN") bytes"
    cmp "$work/c/${1^^}A.BIN" "$work/c/${1^^}B.BIN" || fail "$1: the vectors or the video mode differ after the run"
}

# run_batch CARD RUNS...: each run (intro, vvrec) between two records of the machine.
run_batch() {
    local card=$1 run
    shift
    rm -f "$work/c/"*.BIN "$work/c/"*.TXT "$work/c/RUN.BAT"
    for run in "$@"; do
        batch_command machine MACHINE '>' "${run^^}A.BIN"
        case $run in
        intro) batch_command intro VUVADEVA '>' INTRO.TXT ;;
        vvrec) batch_command vvrec VVREC --frames 5 --paced '>' VVREC.TXT ;;
        esac
        batch_command machine MACHINE '>' "${run^^}B.BIN"
    done
    write_conf "$work/$card.conf" max opl2
    sed -i "s/^machine=svga_s3$/machine=$card/" "$work/$card.conf"
    run_headless "$work/$card.conf"
    for run in "$@"; do machine_kept "$run"; done
}

run_batch hercules intro vvrec
[ "$(od -An -tx1 -j 8 "$work/c/INTROA.BIN" | tr -d ' ')" = 07 ] || fail "hercules: the video mode found is not 7"
for run in intro vvrec; do
    [ "$(errorlevel $run)" = 1 ] || fail "hercules: $run: errorlevel $(errorlevel $run), not 1"
done
printf 'The display shows no vertical retrace within a second: a VGA is needed.\r\n' | cmp - "$work/c/INTRO.TXT" ||
    fail "hercules: VUVADEVA says '$(cat "$work/c/INTRO.TXT")'"
cmp "$work/c/INTRO.TXT" "$work/c/VVREC.TXT" || fail "hercules: VVREC says '$(cat "$work/c/VVREC.TXT")'"
pass "hercules: no retrace: the one line, errorlevel 1, the vectors and the video mode (7) as found"

run_batch svga_s3 vvrec
[ "$(errorlevel vvrec)" = 0 ] || fail "vga: VVREC: errorlevel $(errorlevel vvrec)"
pass "vga: VVREC's paced run leaves the vectors and the video mode as found"
