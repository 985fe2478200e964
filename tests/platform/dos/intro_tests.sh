#!/usr/bin/env bash
# VUVADEVA.EXE in DOSBox on a private Xvfb, with keys typed into DOSBox's window as a user
# would: page 1 on the screen in the intro's colours and glyphs, Space to page 2, Space while
# it is typed, Esc; the tune heard. Afterwards the display is in text mode, stdout holds exactly the exit line
# and the errorlevel is 0. Then the same without a sound card: silent, and the same exit.
# usage: intro_tests.sh VUVADEVA.EXE vuvadeva-record
set -euo pipefail
intro=$1
native=$2
source "$(dirname "$0")/dosbox_support.sh"

[ -f "$intro" ] || fail "$intro is missing: make dos builds it"
cp "$intro" "$work/c/VUVADEVA.EXE"
patience=60
# Page 1 is 184 script bytes, typed one a frame at 70 frames a second.
page1_seconds=4

source "$(dirname "$0")/../../support/private_xvfb.sh"
start_private_xvfb 1024x768x24 -noreset
cleanup_pids+=("$xvfb_pid")

# The mapper file replaces every binding: F9 screenshot, F10 wave capture, and the intro's keys.
cat >"$work/mapper.map" <<'MAP'
hand_scrshot "key 290"
hand_recwave "key 291"
key_esc "key 27"
key_space "key 32"
key_enter "key 13"
MAP

# Page 1 as the native recorder shows it: which pixels are text, and in which colour.
"$native" --frames 260 --noise 00 --screen "$work/page1.bin" --png "$work/page1.png"
convert "$work/page1.png" -depth 8 rgb:"$work/page1.rgb"

shots() { find "$work/captures" -name '*.png' | sort; }
shot_count() { shots | wc -l; }
more_shots_than() { [ "$(shot_count)" -gt "$1" ]; }
wave_started() { [ -n "$(find "$work/captures" -name '*.wav')" ]; }

# start_wave_capture: F10 until DOSBox has opened its wave file, which it does within a few
# milliseconds of taking the key. A key that reaches the server while DOSBox's window is still
# coming up, or is being remade for a new video mode, is lost; F10 toggles, so it is pressed
# again only when no file came of it.
start_wave_capture() {
    local try
    for try in 1 2 3 4 5; do
        xdotool key F10
        patience=2 poll wave_started && return 0
    done
    fail "the wave capture did not start"
}

# screenshot: F9 in DOSBox's window; prints the new file's name.
screenshot() {
    local before
    shots >"$work/shots.before"
    before=$(wc -l <"$work/shots.before")
    xdotool key F9
    poll more_shots_than "$before" || fail "no screenshot arrived"
    sleep 0.5  # DOSBox may still be writing it
    shots | comm -13 "$work/shots.before" - | head -n 1
}

check_page1() {
    convert "$1" -depth 8 rgb:"$work/shot.rgb"
    python3 - "$work/page1.bin" "$work/page1.rgb" "$work/shot.rgb" 2>"$work/check.err" <<'PY' ||
import sys
# Both pictures widen 6-bit DAC values to 8 bits; the top six bits are the DAC value.
def dac(rgb):
    return [tuple(c >> 2 for c in rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
screen = open(sys.argv[1], 'rb').read()
native = dac(open(sys.argv[2], 'rb').read())
shot = dac(open(sys.argv[3], 'rb').read())
if len(shot) != 320 * 200:
    sys.exit(f"the screenshot has {len(shot)} pixels, not 320x200")
# The sixteen colours the charge field shows, in their order around the cycle.
field = {(0, 0, 0), (16, 0, 0), (33, 0, 0), (49, 0, 0), (63, 0, 0), (63, 9, 9), (63, 19, 19),
         (63, 29, 29), (63, 36, 36), (63, 27, 27), (63, 17, 17), (63, 8, 8), (47, 0, 0),
         (30, 0, 0), (14, 0, 0)}
text = [p for p, index in enumerate(screen) if index >= 128]
if len(text) < 1000 or len({native[p] for p in text}) < 20:
    sys.exit("the native page 1 holds too little text to judge by")
for p, index in enumerate(screen):
    where = f"pixel {p % 320},{p // 320}"
    if index >= 128 and shot[p] != native[p]:
        sys.exit(f"{where}: {shot[p]}, not the text colour {native[p]}")
    if index < 128 and shot[p] not in field:
        sys.exit(f"{where}: {shot[p]} is no colour of the field")
PY
        fail "page 1: $(tail -n 1 "$work/check.err")"
}

# run_intro NAME OPLMODE: one session, keys and checks; leaves the wave capture's file, if any.
run_intro() {
    local name=$1 oplmode=$2 window shot pid
    rm -rf "$work/c/"*.TXT "$work/captures/"*
    local conf=$work/$name.conf
    write_conf "$conf" auto "$oplmode" "mapperfile=$work/mapper.map"
    cat >>"$conf" <<RUN
VUVADEVA > OUT.TXT
IF ERRORLEVEL 1 ECHO intro RC1>>RES.TXT
IF NOT ERRORLEVEL 1 ECHO intro RC0>>RES.TXT
ECHO done>DONE.TXT
PAUSE
exit
RUN
    sed -i 's/^cycles=auto$/cycles=max/' "$conf"  # 70 frames a second whatever the host's load
    HOME="$work/home" SDL_AUDIODRIVER=dummy dosbox -conf "$conf" >"$work/$name.log" 2>&1 &
    pid=$!
    cleanup_pids+=("$pid")
    window=$(timeout $patience xdotool search --sync --onlyvisible --class dosbox | head -n 1) ||
        fail "$name: no DOSBox window"
    xdotool mousemove --window "$window" 100 100
    start_wave_capture
    sleep "$page1_seconds"
    shot=$(screenshot)
    check_page1 "$shot"
    pass "$name: page 1 in the intro's colours, its glyphs where the native recorder puts them"
    xdotool key space
    sleep 1
    xdotool key space
    sleep 0.5
    xdotool key Escape
    poll test -e "$work/c/DONE.TXT" || fail "$name: the intro did not end on Esc"
    xdotool key F10
    sleep 1  # DOSBox takes a few refreshes to show a new mode
    shot=$(screenshot)
    [ "$(identify -format %w "$shot")" != 320 ] || fail "$name: the display is still in mode 13h"
    xdotool key Return
    poll bash -c "! kill -0 $pid 2>/dev/null" || fail "$name: DOSBox did not exit"
    [ "$(errorlevel intro)" = 0 ] || fail "$name: errorlevel $(errorlevel intro)"
    printf 'VUVADEVA \xfe +41-31-970-4418' | cmp -s - "$work/c/OUT.TXT" ||
        fail "$name: stdout is '$(cat "$work/c/OUT.TXT")'"
    pass "$name: back in text mode, exactly the exit line, errorlevel 0"
}

# wave_peak: the largest sample size in the session's wave capture (16-bit PCM after 44 bytes).
wave_peak() {
    local wav
    wav=$(find "$work/captures" -name '*.wav' | head -n 1)
    [ -n "$wav" ] || fail "no wave capture"
    python3 -c '
import sys, struct
data = open(sys.argv[1], "rb").read()[44:]
print(max((abs(v) for v in struct.unpack("<%dh" % (len(data) // 2), data)), default=0))' "$wav"
}

run_intro with-card opl2
peak=$(wave_peak)
[ "$peak" -gt 100 ] || fail "with-card: the tune is not heard (peak $peak)"
pass "with-card: the tune plays (peak $peak)"
run_intro no-card none
peak=$(wave_peak)
[ "$peak" -eq 0 ] || fail "no-card: the wave capture is not silent (peak $peak)"
pass "no-card: silent"
