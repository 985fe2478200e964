#!/usr/bin/env bash
# End-to-end test of the screensaver on a private Xvfb: drawn into a plain window another
# program made (--window-id, -window-id, $XSCREENSAVER_WINDOW with --root), in the intro's own
# colours, deaf to keys; SIGTERM and the window destroyed end it quietly with status 0; and
# under Debian's XScreenSaver daemon, run as a user that is not root with a HOME and
# ~/.xscreensaver of its own, -activate shows the field and -deactivate ends the hack.
# usage: saver_e2e.sh SAVER HELPER
set -euo pipefail

saver=$1
helper=$2
patience=60  # the sanitizer build on a loaded machine is many times slower
work=$(mktemp -d)
xvfb_pid=
saver_pid=
window_pid=
daemon_pid=

cleanup() {
    [ -n "$saver_pid" ] && kill -KILL "$saver_pid" 2>/dev/null || true
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
    [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null || true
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

# The palette colours (not black) a picture of the drawable shows, one RRGGBB a line.
palette_colours() {
    window_colours "$1" || return 0
    comm -12 "$work/shown" "$work/allowed" | grep -v '^000000$' || true
}
# At least five distinct colours of the intro's palette: the field and the page, not a dialog.
shows_field() { [ "$(palette_colours "$1" | wc -l)" -ge 5 ]; }

# Every colour in the window is one the Screen can show.
only_palette_colours() {
    local foreign
    foreign=$(comm -23 "$work/shown" "$work/allowed")
    [ -z "$foreign" ] || fail "$1: colours not in the palette: $foreign"
}

# A plain black 640x480 window of another client; sets window_pid and window.
windows=0
make_window() {
    windows=$((windows + 1))
    local id="$work/window-$windows.id"
    "$helper" window 640 480 >"$id" &
    window_pid=$!
    poll test -s "$id" || fail "no plain window"
    window=$(cat "$id")
}

start_saver() {
    local name=$1
    shift
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    saver_pid=$!
}

# Ends with status 0 and has said nothing.
expect_quiet_end() {
    local name=$1 how=$2 status=0
    poll has_ended "$saver_pid" || fail "$how: the screensaver did not end"
    wait "$saver_pid" || status=$?
    saver_pid=
    [ "$status" -eq 0 ] || fail "$how: exit status $status"
    [ ! -s "$work/$name.out" ] || fail "$how: something on stdout: $(cat "$work/$name.out")"
    [ ! -s "$work/$name.err" ] || fail "$how: something on stderr"
    pass "$how: exit status 0, nothing printed"
}

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../support/lsan.supp:print_suppressions=0"
"$helper" colours | sort -u >"$work/allowed"

# Nowhere to draw: refused with one line, before any display is touched.
for bad in "" "--window-id 0" "--window-id 12ab" "-window-id=0x"; do
    status=0
    # shellcheck disable=SC2086
    env -u XSCREENSAVER_WINDOW "$saver" $bad >"$work/bad.out" 2>"$work/bad.err" || status=$?
    [ "$status" -eq 2 ] || fail "'$bad': exit status $status"
    [ "$(wc -l <"$work/bad.err")" -eq 1 ] || fail "'$bad': not one line on stderr"
    pass "'$bad' refused: $(cat "$work/bad.err")"
done
status=0
XSCREENSAVER_WINDOW=nonsense "$saver" --root >"$work/bad.out" 2>"$work/bad.err" || status=$?
[ "$status" -eq 2 ] && grep -q "XSCREENSAVER_WINDOW: not an X window id: 'nonsense'" "$work/bad.err" ||
    fail "a bad XSCREENSAVER_WINDOW: status $status, $(cat "$work/bad.err")"
pass "a bad XSCREENSAVER_WINDOW refused"

start_private_xvfb 1280x1024x24

# A window that is not there: one line naming it, not Xlib's report.
status=0
env -u XSCREENSAVER_WINDOW "$saver" --window-id 0x12345 >"$work/missing.out" 2>"$work/missing.err" || status=$?
[ "$status" -eq 1 ] || fail "a missing window: exit status $status"
[ "$(cat "$work/missing.err")" = "vuvadeva: no window 0x12345 on the display" ] ||
    fail "a missing window: $(cat "$work/missing.err")"
pass "a missing window: $(cat "$work/missing.err")"

make_window
start_saver window env -u XSCREENSAVER_WINDOW "$saver" --window-id "$window"
poll shows_field "$window" || fail "--window-id: the field never appeared in the plain window"
only_palette_colours "--window-id"
pass "--window-id: $(wc -l <"$work/shown") colours in the plain window, all from the palette"
# The keys are the screensaver's owner's: Esc and Space go to nobody here.
xdotool windowfocus --sync "$window"
xdotool key Escape space Escape
# Two new pictures after the keys: frames drawn after the keys were in, time for any answer.
for picture in 1 2; do
    before=$(screen_hash)
    poll picture_changes "$before" || fail "after keys: the picture stopped changing"
done
is_running "$saver_pid" || fail "Esc ended the screensaver"
pass "keys: Esc and Space change nothing, the screensaver runs on"
kill -TERM "$saver_pid"
expect_quiet_end window "SIGTERM"

# Silent unless asked: SDL's disk driver writes what a sound card would play (and says so on
# stderr, which is SDL's, not the screensaver's).
has_sound() { [ -s "$work/sound.raw" ] && [ "$(tr -d '\0' <"$work/sound.raw" | wc -c)" -gt 0 ]; }
for sound in "" --sound; do
    rm -f "$work/sound.raw"
    start_saver "sound$sound" env -u XSCREENSAVER_WINDOW SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
        "$saver" --window-id "$window" $sound
    poll shows_field "$window" || fail "sound: the field never appeared"
    if [ -n "$sound" ]; then
        poll has_sound || fail "--sound: the tune never reached the audio device"
        pass "--sound: the tune is played"
    else
        sleep 1
        [ ! -e "$work/sound.raw" ] || fail "without --sound an audio device was opened"
        pass "without --sound no audio device is opened"
    fi
    kill -TERM "$saver_pid"
    poll has_ended "$saver_pid" || fail "SIGTERM: the screensaver did not end"
    grep -v '^CRITICAL: ' "$work/sound$sound.err" >"$work/sound$sound.own.err" || true
    mv "$work/sound$sound.own.err" "$work/sound$sound.err"
    expect_quiet_end "sound$sound" "SIGTERM${sound:+ with $sound}"
done

start_saver destroyed env -u XSCREENSAVER_WINDOW "$saver" -window-id "$window"
poll shows_field "$window" || fail "-window-id: the field never appeared"
xdotool windowclose "$window"
expect_quiet_end destroyed "the window destroyed"
wait "$window_pid" || true
window_pid=

make_window
start_saver environment env XSCREENSAVER_WINDOW="$window" "$saver" --root
poll shows_field "$window" || fail "XSCREENSAVER_WINDOW with --root: the field never appeared in its window"
pass "XSCREENSAVER_WINDOW with --root: drawn into that window"
kill -TERM "$saver_pid"
expect_quiet_end environment "SIGTERM with XSCREENSAVER_WINDOW"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_pid=

# The real daemon refuses to run hacks as root: it runs as nobody there, with a HOME of its own
# that holds a copy of the screensaver (the build tree may be closed to that user).
home="$work/home"
mkdir "$home"
cp "$saver" "$home/vuvadeva"
cp "$(dirname "$0")/../support/lsan.supp" "$home/lsan.supp"
cat >"$home/.xscreensaver" <<CONFIG
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
timeout: 0:30:00
programs: "Vuvadeva" $home/vuvadeva --root \n
CONFIG
as_user=(env)
user=$(id -u)
if [ "$user" -eq 0 ]; then
    user=$(id -u nobody)
    chmod 755 "$work"
    chown -R "$user:$(id -g nobody)" "$home"
    as_user=(setpriv --reuid="$user" --regid="$(id -g nobody)" --clear-groups env)
fi
as_user+=(HOME="$home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy
    LSAN_OPTIONS="suppressions=$home/lsan.supp:print_suppressions=0")
"${as_user[@]}" xscreensaver -no-splash >"$work/daemon.out" 2>"$work/daemon.log" &
daemon_pid=$!
command_works() { "${as_user[@]}" xscreensaver-command "$@" >/dev/null 2>&1; }
poll command_works -version || fail "the daemon never answered"
hack_pids() { pgrep -u "$user" -f "^$home/vuvadeva --root\$" || true; }
hack_running() { [ -n "$(hack_pids)" ]; }
no_hack() { [ -z "$(hack_pids)" ]; }

command_works -activate || fail "xscreensaver-command -activate failed"
poll hack_running || fail "-activate: the daemon started no hack"
poll shows_field root || fail "-activate: the field never appeared on the screen"
pass "-activate: the field on the screen, $(palette_colours root | wc -l) of the palette's colours"
command_works -deactivate || fail "xscreensaver-command -deactivate failed"
poll no_hack || fail "-deactivate: the hack is still running"
pass "-deactivate: the hack ended"
command_works -exit || true
poll has_ended "$daemon_pid" || fail "the daemon did not exit"
daemon_pid=
if grep -i 'vuvadeva' "$work/daemon.log"; then fail "the daemon's log names the hack (above)"; fi
pass "the daemon logged nothing about the hack"
