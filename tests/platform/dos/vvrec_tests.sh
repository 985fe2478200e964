#!/usr/bin/env bash
# VVREC.EXE in DOSBox against the native recorder: the screens read back from A000:0000 equal
# the native ones byte for byte; bad arguments; Esc; the paced line. One DOSBox run for these.
# The OPL log of a paced run equals the first ticks of AdPlug's player on the shipped module.
# A second run, paced at 3000 cycles where the field is begun in idle time: the native screen.
# usage: vvrec_tests.sh VVREC.EXE vuvadeva-record hsc-trace write_module
set -euo pipefail
vvrec=$1
native=$2
hsc_trace=$3
write_module=$4
source "$(dirname "$0")/dosbox_support.sh"

[ -f "$vvrec" ] || fail "$vvrec is missing: make dos builds it"
cp "$vvrec" "$work/c/VVREC.EXE"
conf=$work/run.conf
write_conf "$conf" max opl2

# Space after every frame up to the 1199th pushes through all five pages and then restarts the
# field; the native recorder refuses presses after the last frame.
noises=(5ac3e1094f7b26d8 00 0123456789abcdef01 e7)
frame_counts=(1 500 1200)
space_keys() { echo "1-$(($1 < 1199 ? $1 : 1199)):space"; }
n=0
for noise in "${noises[@]}"; do
    for frames in "${frame_counts[@]}"; do
        n=$((n + 1))
        batch_command "s$n" VVREC --frames "$frames" --noise "$noise" --keys "$(space_keys "$frames")" --screen "S$n.BIN"
    done
done

# Bad arguments: errorlevel 2, one line naming the argument, no file written.
bad_args=(
    "--frames x"
    "--frames"
    "--frames 100000001"
    "--frames 5 --bogus"
    "--frames 5 --noise 0"
    "--frames 5 --noise 0g"
    "--frames 5 --keys 5:tab"
    "--frames 5 --keys 9-3:space"
    "--frames 5 --keys 4"
    "--noise 00"
    "--frames 5 --frames 6"
    "--frames 5 --keys 6:space"
)
b=0
for args in "${bad_args[@]}"; do
    b=$((b + 1))
    batch_command "b$b" "VVREC $args --screen B$b.BIN > B$b.TXT"
done

# Esc after frame 4: the exit line is the only output, and the screen is that of frame 4.
batch_command esc "VVREC --frames 10 --noise 5ac3 --keys 2:space,4:esc --screen ESC.BIN > ESC.TXT"
# 600 paced frames: see the checks below.
batch_command paced "VVREC --frames 600 --paced --noise 00 --opl-log OPL.TXT > PACED.TXT"
run_headless "$conf"

n=0
for noise in "${noises[@]}"; do
    for frames in "${frame_counts[@]}"; do
        n=$((n + 1))
        what="noise $noise, $frames frames"
        [ "$(errorlevel "s$n")" = 0 ] || fail "$what: errorlevel $(errorlevel "s$n")"
        "$native" --frames "$frames" --noise "$noise" --keys "$(space_keys "$frames")" --screen "$work/native$n.bin"
        cmp "$work/native$n.bin" "$work/c/S$n.BIN" || fail "$what: the DOS screen differs from the native one"
    done
done
pass "$n screens equal to the native recorder's"

b=0
for args in "${bad_args[@]}"; do
    b=$((b + 1))
    [ "$(errorlevel "b$b")" = 2 ] || fail "'$args': errorlevel $(errorlevel "b$b"), not 2"
    [ ! -e "$work/c/B$b.BIN" ] || fail "'$args': a screen file was written"
    [ "$(wc -l <"$work/c/B$b.TXT")" -eq 1 ] && grep -q '^VVREC: .*: ' "$work/c/B$b.TXT" ||
        fail "'$args': the message is '$(cat "$work/c/B$b.TXT")'"
done
pass "$b bad argument lists: errorlevel 2, one line, no file"

[ "$(errorlevel esc)" = 0 ] || fail "Esc: errorlevel $(errorlevel esc)"
printf 'VUVADEVA \xfe +41-31-970-4418' | cmp - "$work/c/ESC.TXT" || fail "Esc: stdout is not exactly the exit line"
"$native" --frames 10 --noise 5ac3 --keys 2:space,4:esc --screen "$work/esc.bin" >/dev/null
cmp "$work/esc.bin" "$work/c/ESC.BIN" || fail "Esc: the screen differs from the native one"
pass "Esc: the exit line alone, errorlevel 0, the screen of the frame it ended"

[ "$(errorlevel paced)" = 0 ] || fail "--paced: errorlevel $(errorlevel paced)"
grep -qE '^600 frames in [0-9]+ timer ticks'$'\r''$' "$work/c/PACED.TXT" ||
    fail "--paced: the line is '$(cat "$work/c/PACED.TXT")'"
# Each paced frame waits for a retrace of its own: from the first frame's to the last frame's
# are at least 599 refreshes of mode 13h (800 x 449 dots at 25.175 MHz), 155.6 periods of the
# system timer (1,193,182 Hz / 65,536), so the BIOS's count rises by 155 at least. Frames that
# take longer make it more; there is no upper bound.
bios_ticks=$(awk '{ print $4 }' "$work/c/PACED.TXT")
[ "$bios_ticks" -ge 155 ] || fail "--paced: 600 frames in $bios_ticks timer ticks, fewer than 599 refreshes last"
pass "--paced: $(tr -d '\r' <"$work/c/PACED.TXT")"

# The player ticks on every timer interrupt from the tune's start, before the first BIOS count,
# to its stop, after the second: on all the counted ticks and perhaps a few more. (The BIOS's
# clock advances only when the old timer routine is still called.) So the log, which a card
# found by the probe makes non-empty, is AdPlug's trace up to the log's last tick, and holds
# all of AdPlug's trace of the counted ticks.
[ -s "$work/c/OPL.TXT" ] || fail "--opl-log: empty: the probe found no card"
last_tick=$(tail -n 1 "$work/c/OPL.TXT" | cut -d ' ' -f 1)
"$write_module" "$work/tune.hsc"
"$hsc_trace" --player adplug --ticks "$last_tick" "$work/tune.hsc" >"$work/adplug.txt"
cmp "$work/adplug.txt" "$work/c/OPL.TXT" || fail "--opl-log: differs from AdPlug's player"
"$hsc_trace" --player adplug --ticks "$bios_ticks" "$work/tune.hsc" >"$work/counted.txt"
head -c "$(wc -c <"$work/counted.txt")" "$work/c/OPL.TXT" | cmp -s - "$work/counted.txt" ||
    fail "--opl-log: ends at tick $last_tick, before the $bios_ticks ticks the BIOS's clock counted"
pass "--opl-log: $last_tick ticks, $(wc -l <"$work/adplug.txt") events as AdPlug's player; DOS's clock kept time"

# Paced at 3000 cycles, a 386SX: each frame's leaders are moved ahead in the refresh before it,
# as far as its idle time goes, and the frame moves the rest; restarts leave less time. The
# screen equals the native one all the same.
rm "$work/c/RUN.BAT"
batch_command slow VVREC --frames 700 --paced --noise 5ac3e1094f7b26d8 --keys 1-699:space --screen SLOW.BIN
write_conf "$work/slow.conf" 3000 opl2
run_headless "$work/slow.conf"
[ "$(errorlevel slow)" = 0 ] || fail "paced at 3000 cycles: errorlevel $(errorlevel slow)"
"$native" --frames 700 --noise 5ac3e1094f7b26d8 --keys 1-699:space --screen "$work/slow.bin"
cmp "$work/slow.bin" "$work/c/SLOW.BIN" || fail "paced at 3000 cycles: the DOS screen differs from the native one"
pass "paced at 3000 cycles, 700 frames with restarts: the screen equals the native recorder's"
