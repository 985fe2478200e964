#!/usr/bin/env bash
# End-to-end test of vuvadeva-intro on a private Xvfb: the window and its picture, Space and a
# held Space, Esc, closing the window, SIGTERM, SIGINT and SIGHUP, the window destroyed from
# outside, the screenshot keys, the X server going away, and a run without a display.
# usage: intro_e2e.sh INTRO HELPER RECORDER
set -euo pipefail

intro=$1
helper=$2
recorder=$3
# Generous: the sanitizer build on a loaded two-core machine is many times slower.
patience=60
work=$(mktemp -d)
xvfb_pid=

cleanup() {
    [ -n "${intro_pid:-}" ] && kill -KILL "$intro_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
    exit 1
}
pass() { echo "ok: $*"; }
source "$(dirname "$0")/../support/private_xvfb.sh"
source "$(dirname "$0")/../support/window_pictures.sh"

# Starts the intro as a user would on this display, under the command given (env ...) and with
# the arguments in intro_args; sets intro_pid and window.
intro_args=()
start_intro() {
    local name=$1
    shift
    "$@" "$intro" "${intro_args[@]}" >"$work/$name.out" 2>"$work/$name.err" &
    intro_pid=$!
    window=$(timeout $patience xdotool search --sync --onlyvisible --name '^VUVADEVA$' | head -n 1) ||
        fail "$name: no window appeared"
    xdotool windowfocus --sync "$window"
}

# Waits for the intro to end; checks the status, that stdout is exactly the exit line and
# that nothing else was printed.
expect_clean_exit() {
    local name=$1 how=$2 status=0
    poll has_ended "$intro_pid" || fail "$how: the intro did not end"
    wait "$intro_pid" || status=$?
    intro_pid=
    [ "$status" -eq 0 ] || fail "$how: exit status $status"
    cmp -s "$work/$name.out" "$work/expected.out" || fail "$how: stdout is '$(cat "$work/$name.out")'"
    [ ! -s "$work/$name.err" ] || fail "$how: something on stderr"
    pass "$how: exit status 0 and exactly the exit line"
}

# The intro goes on drawing: the picture changes, and the process is still there.
expect_still_running() {
    local name=$1 before
    before=$(screen_hash)
    poll picture_changes "$before" || fail "$name: the picture stopped changing"
    is_running "$intro_pid" || fail "$name: the intro ended"
    pass "$name: the intro runs on"
}

# Every colour in the window is one the Screen can show, and the field is being drawn.
check_colours() {
    window_colours "$window" || fail "the window cannot be taken"
    local foreign
    foreign=$(comm -23 "$work/shown" "$work/allowed")
    [ -z "$foreign" ] || fail "colours not in the palette: $foreign"
    grep -qv '^000000$' "$work/shown" || fail "the window is all black"
    pass "picture: $(wc -l <"$work/shown") colours, all from the palette"
}

has_field_colour() { window_colours "$window" && grep -qv '^000000$' "$work/shown"; }

export SDL_AUDIODRIVER=dummy  # no sound card in CI: audio must never block
# The sanitizer build: system libraries' own leaks are not the intro's.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../support/lsan.supp:print_suppressions=0"
"$helper" colours | sort -u >"$work/allowed"
"$helper" exit-line >"$work/expected.out"

# Without any display SDL would pick its invisible driver: the intro must refuse, loudly.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$intro" >"$work/nodisplay.out" 2>"$work/nodisplay.err" || status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status"
grep -q '^vuvadeva-intro: .*DISPLAY' "$work/nodisplay.err" || fail "no display: no message naming the cause"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "no display: more than one line on stderr"
[ ! -s "$work/nodisplay.out" ] || fail "no display: something on stdout"
pass "no display: $(grep "^vuvadeva-intro:" "$work/nodisplay.err")"

# A display that does not answer fails the same way.
status=0
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:0.999 "$intro" >"$work/dead.out" 2>"$work/dead.err" || status=$?
[ "$status" -eq 1 ] || fail "dead display: exit status $status"
[ "$(cat "$work/dead.err")" = 'vuvadeva-intro: cannot connect to the display ":0.999"' ] ||
    fail "dead display: $(cat "$work/dead.err")"
pass "dead display: $(cat "$work/dead.err")"

start_private_xvfb 1280x1024x24

start_intro keys
[ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" = 960 ] || fail "window is not 960 wide"
poll has_field_colour || fail "the field never appeared"
check_colours
xdotool key space
expect_still_running "Space"
xset r rate 200 50
xdotool keydown space
sleep 1.2  # held: about 40 repeats
xdotool keyup space
expect_still_running "held Space"
check_colours
xdotool key Escape
expect_clean_exit keys "Esc"

# Without an audio device the intro runs silent and otherwise the same, and says nothing.
start_intro silent env SDL_AUDIODRIVER=no-such-driver
expect_still_running "no audio device"
xdotool key Escape
expect_clean_exit silent "Esc without an audio device"

# The audio a user's machine picks by itself (here: ALSA with no card, which must stay quiet).
start_intro default-audio env -u SDL_AUDIODRIVER
expect_still_running "default audio"
xdotool key Escape
expect_clean_exit default-audio "Esc with the default audio"

start_intro close
"$helper" close "$window"
expect_clean_exit close "window closed"

start_intro sigterm
kill -TERM "$intro_pid"
expect_clean_exit sigterm "SIGTERM"

# A background job starts with SIGINT ignored; a terminal's Ctrl+C finds it at its default.
start_intro sigint env --default-signal=INT
kill -INT "$intro_pid"
expect_clean_exit sigint "SIGINT"

start_intro sighup
kill -HUP "$intro_pid"
expect_clean_exit sighup "SIGHUP"

# Started under nohup, a hang-up is no reason to leave.
start_intro nohup env --ignore-signal=HUP
kill -HUP "$intro_pid"
expect_still_running "SIGHUP under nohup"
xdotool key Escape
expect_clean_exit nohup "Esc under nohup"

# Another client destroys the window: no X error report, the exit of Esc.
start_intro destroyed
xdotool windowclose "$window"
expect_clean_exit destroyed "window destroyed from outside"

# F12 and PrintScreen save the screen into the pictures folder xdg-user-dir names, under the
# first free name: a file there is never replaced. Each picture is the recorder's of the frame
# the line names, for the same noise; the intro runs on and leaves as always.
noise=5ac3e1094f7b26d8
home=$work/home
pictures="$home/Bilder und Fotos"
mkdir -p "$home/.config" "$pictures"
echo 'XDG_PICTURES_DIR="$HOME/Bilder und Fotos"' >"$home/.config/user-dirs.dirs"
echo mine >"$pictures/vuvadeva-1.png"
saved_lines() { grep -c '^vuvadeva-intro: frame [0-9]* saved as ' "$work/shots.err" || true; }
two_saved() { [ "$(saved_lines)" -eq 2 ]; }
intro_args=(--noise "$noise")
start_intro shots env HOME="$home"
intro_args=()
poll has_field_colour || fail "screenshots: the field never appeared"
xdotool key F12
sleep 0.5  # a second picture of another frame
xdotool key Print
poll two_saved || fail "screenshots: not two lines naming the pictures"
expect_still_running "after the screenshots"
xdotool key Escape
poll has_ended "$intro_pid" || fail "screenshots: the intro did not end on Esc"
status=0
wait "$intro_pid" || status=$?
intro_pid=
[ "$status" -eq 0 ] || fail "screenshots: exit status $status"
cmp -s "$work/shots.out" "$work/expected.out" || fail "screenshots: stdout is '$(cat "$work/shots.out")'"
[ "$(wc -l <"$work/shots.err")" -eq 2 ] || fail "screenshots: more than the two lines on stderr"
[ "$(cat "$pictures/vuvadeva-1.png")" = mine ] || fail "screenshots: vuvadeva-1.png was replaced"
for n in 2 3; do
    file="$pictures/vuvadeva-$n.png"
    line=$(grep -F "saved as '$file'" "$work/shots.err") || fail "screenshots: no line names $file"
    frame=$(sed 's/^vuvadeva-intro: frame \([0-9]*\) saved as .*/\1/' <<<"$line")
    "$recorder" --frames "$frame" --noise "$noise" --png "$work/recorded.png"
    cmp -s "$file" "$work/recorded.png" || fail "screenshots: vuvadeva-$n.png is not the recorder's frame $frame"
    pass "screenshot: $(basename "$file") is the recorder's --png of frame $frame"
done
[ "$(ls "$pictures" | wc -l)" -eq 3 ] || fail "screenshots: other files left in the folder: $(ls "$pictures")"
pass "screenshots: the first free names, vuvadeva-1.png untouched, nothing else left"

# The X server dies under the running intro (last: the display is gone afterwards).
start_intro lost
expect_still_running "before the X server goes"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
expect_clean_exit lost "X server gone"
