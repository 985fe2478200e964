#!/usr/bin/env bash
# What the running intro costs: process CPU and Xvfb's beside it over 20 s, threads, resident
# memory, time to the first frame, the --stats rate, and heap allocations per frame.
# The intro is started as a user starts it, windowed (960x720 on a 1280x1024 screen), with no
# SDL variables set.
# usage: intro_cpu.sh INTRO FIRST_FRAME_TOOL COUNTING_INTRO
set -euo pipefail

intro=$1
first_frame=$2
counting_intro=$3
measure_seconds=${MEASURE_SECONDS:-20}
settle_seconds=2
work=$(mktemp -d)
xvfb_pid=
pids=()

cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_field() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
is_running() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }

wait_end() {
    local deadline=$((SECONDS + 30))
    while is_running "$1"; do
        [ $SECONDS -lt $deadline ] || { echo "intro_cpu: the intro did not end" >&2; exit 1; }
        sleep 0.05
    done
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
exec 3>&-
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# Starts the intro (and SDL variables given as NAME=VALUE before it) through the first-frame
# tool; sets started (its timing line) and pid, then lets the intro settle.
start() {
    local name=$1
    shift
    started=$(env "$@" "$first_frame" "$work/$name.out" "$work/$name.err" "$intro" --stats)
    pid=$(sed 's/^pid \([0-9]*\),.*/\1/' <<<"$started")
    pids+=("$pid")
    sleep $settle_seconds
}

# Start-up: window and first frame.
start plain
first_start=$started

# Steady running.
intro_before=$(cpu_ticks "$pid")
xvfb_before=$(cpu_ticks "$xvfb_pid")
sleep "$measure_seconds"
intro_after=$(cpu_ticks "$pid")
xvfb_after=$(cpu_ticks "$xvfb_pid")
threads=$(status_field "$pid" Threads)
rss_kb=$(status_field "$pid" VmRSS)
peak_kb=$(status_field "$pid" VmHWM)
window=$(xdotool search --onlyvisible --name '^VUVADEVA$' | head -n 1)
xdotool windowfocus --sync "$window" key Escape
wait_end "$pid"

# With sound: SDL's dummy audio driver takes the samples at a device's pace, so the tune is
# rendered as it is for a sound card.
start sound SDL_AUDIODRIVER=dummy
sound_before=$(cpu_ticks "$pid")
sleep "$measure_seconds"
sound_after=$(cpu_ticks "$pid")
sound_threads=$(status_field "$pid" Threads)
kill -TERM "$pid"
wait_end "$pid"

percent() { awk -v t="$1" -v hz="$clock_ticks" -v s="$measure_seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}'; }

# Allocations: the count twice while running; the difference over the frames in between.
"$first_frame" "$work/count.out" "$work/count.err" "$counting_intro" >/dev/null
counting_pid=$(pgrep -n -f "^$counting_intro\$" || true)
[ -n "$counting_pid" ] || { echo "intro_cpu: counting intro not found" >&2; exit 1; }
pids+=("$counting_pid")
sleep $settle_seconds
kill -USR1 "$counting_pid"
sleep "$measure_seconds"
kill -USR1 "$counting_pid"
sleep 0.2
kill -TERM "$counting_pid"
wait_end "$counting_pid"
mapfile -t counts < <(sed -n 's/^allocations: //p' "$work/count.err")
read -r main_first other_first <<<"${counts[0]}"
read -r main_last other_last <<<"${counts[1]}"
frames=$(awk -v s="$measure_seconds" 'BEGIN {printf "%d", s * 125875 / 1796}')

echo "vuvadeva-intro, windowed 960x720 under Xvfb, ${measure_seconds} s:"
echo "  process CPU        $(percent $((intro_after - intro_before))) % of one core (goal <= 3 %)"
echo "  Xvfb CPU           $(percent $((xvfb_after - xvfb_before))) %"
echo "  threads            $threads"
echo "  with sound         $(percent $((sound_after - sound_before))) % of one core, $sound_threads threads (SDL_AUDIODRIVER=dummy; goal < 4 %)"
echo "  resident memory    $((rss_kb / 1024)) MB now, $((peak_kb / 1024)) MB peak (goal < 40 MB)"
echo "  start-up           ${first_start#*, } (goal first frame <= 150 ms)"
echo "  --stats            $(sed -n 's/^vuvadeva-intro: //p' "$work/plain.err") (goal 70.086 Hz +- 0.1 %, 0 dropped)"
echo "  heap allocations   in ${measure_seconds} s of running (about $frames frames):"
echo "                     $((other_last - other_first)) on the frame loop's thread,"
echo "                     $((main_last - main_first)) on the presenting thread (libX11/xcb replies in SDL's XSync)"
