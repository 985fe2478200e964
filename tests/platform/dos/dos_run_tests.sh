#!/usr/bin/env bash
# make dos-run as its user sees it, on a private 1280x1024 Xvfb: scripts/dos-run.sh opens a
# 960x720 window (the native window's size there) showing page 1 at 4:3, and after Esc the exit
# line stays on the screen until a key is pressed, which ends DOSBox.
# usage: dos_run_tests.sh dos-run.sh VUVADEVA.EXE vuvadeva-record
set -euo pipefail
dos_run=$1
intro=$2
native=$3
source "$(dirname "$0")/dosbox_support.sh"
[ -f "$intro" ] || fail "$intro is missing: make dos builds it"
patience=60

source "$(dirname "$0")/../../support/private_xvfb.sh"
start_private_xvfb 1280x1024x24 -noreset
cleanup_pids+=("$xvfb_pid")

SDL_AUDIODRIVER=dummy bash "$dos_run" "$intro" >"$work/dos-run.log" 2>&1 &
pid=$!
cleanup_pids+=("$pid")
# DOSBox opens a window at a size of its own, then makes it anew at the configured one (and
# may again at a change of video mode): the window is looked up each time.
dosbox_window() { xdotool search --onlyvisible --class dosbox 2>/dev/null | tail -n 1; }
window_size() {
    local window
    window=$(dosbox_window)
    [ -n "$window" ] && xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
window_is_960x720() { [ "$(window_size)" = 960x720 ]; }
poll window_is_960x720 || fail "the window is $(window_size), not 960x720"
pass "a 960x720 window"

# The first line of page 1 is the same whatever the noise. Sampled at the centre of each screen
# pixel, the window shows it where a 4:3 picture filling the window puts it (not where a
# letterboxed 8:5 one would).
"$native" --frames 260 --noise 00 --screen "$work/page1.bin" --png "$work/page1.png"
convert "$work/page1.png" -depth 8 rgb:"$work/page1.rgb"
first_line_shown() {
    import -window "$(dosbox_window)" -depth 8 rgb:"$work/window.rgb" 2>/dev/null &&
        python3 - "$work/page1.bin" "$work/page1.rgb" "$work/window.rgb" 2>"$work/check.err" <<'PY'
import sys
screen = open(sys.argv[1], 'rb').read()
native = open(sys.argv[2], 'rb').read()
window = open(sys.argv[3], 'rb').read()
if len(window) != 960 * 720 * 3:
    sys.exit(f"the window's picture has {len(window) // 3} pixels")
# Both widen 6-bit DAC values to 8 bits; the top six bits are the DAC value.
text = [p for p in range(320 * 30) if screen[p] >= 128]
wrong = 0
for p in text:
    x, y = p % 320, p // 320
    w = (int((y + 0.5) * 3.6) * 960 + x * 3 + 1) * 3
    wrong += [c >> 2 for c in window[w:w + 3]] != [c >> 2 for c in native[3 * p:3 * p + 3]]
if len(text) < 200 or wrong > len(text) // 100:
    sys.exit(f"{wrong} of the {len(text)} pixels of page 1's first line are not where a 4:3 picture shows them")
PY
}
poll first_line_shown || fail "$(tail -n 1 "$work/check.err")"
pass "page 1's first line where a 4:3 picture shows it"

# The exit line in DOSBox's light grey on the top text row (28 of the window's 720 rows).
exit_line_shown() {
    import -window "$(dosbox_window)" -depth 8 rgb:"$work/after.rgb" 2>/dev/null &&
        python3 -c '
import sys
rows = open(sys.argv[1], "rb").read()[:960 * 3 * 28]
grey = sum(1 for i in range(0, len(rows), 3) if rows[i] > 128 and rows[i] == rows[i + 1] == rows[i + 2])
sys.exit(0 if grey > 500 else 1)' "$work/after.rgb"
}
dosbox_gone() { ! kill -0 "$pid" 2>/dev/null; }
shown_or_gone() { exit_line_shown || dosbox_gone; }
xdotool mousemove --window "$(dosbox_window)" 100 100 key Escape
poll shown_or_gone || fail "no exit line on the screen after Esc"
sleep 1  # DOSBox waits for a key: it must still be there
! dosbox_gone || fail "DOSBox closed after Esc without waiting for a key"
xdotool key space
poll dosbox_gone || fail "DOSBox did not end on a key"
pass "after Esc the exit line stays until a key ends DOSBox"
