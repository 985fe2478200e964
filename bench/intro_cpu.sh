#!/usr/bin/env bash
# What the running intro costs, windowed (960x720 on a 1280x1024 Xvfb) as a user starts it:
# CPU per thread (presenting, frame loop, audio) silent and with sound, Xvfb's beside it,
# threads, resident memory, the time to the first frame with and without a sound device, the
# --stats rate, and heap allocations per frame; reported as Markdown tables, which make bench
# keeps in docs/performance.md.
#
# CPU comes from each thread's /proc/PID/task/TID/schedstat (nanoseconds on a CPU), read at the
# start and the end of a window of MEASURE_SECONDS; each figure is the median of RUNS runs, each
# run a fresh process, with the range beside it. Process CPU is little moved by other load on a
# shared machine; wall-clock latencies are, so the first frame is timed FIRST_FRAME_RUNS times.
# usage: intro_cpu.sh INTRO FIRST_FRAME_TOOL COUNTING_INTRO
set -euo pipefail

intro=$1
first_frame=$2
counting_intro=$3
runs=${RUNS:-5}
measure_seconds=${MEASURE_SECONDS:-10}
first_frame_runs=${FIRST_FRAME_RUNS:-20}
settle_seconds=2
patience=30  # seconds for Xvfb to start and for an intro to end
frame_loop_name="frame loop"  # the intro names its frame loop's thread so
# Beside the build (the current folder), not in the shared temporary folder, which other
# users' clean-ups may empty under a running bench.
work=$(mktemp -d "$PWD/intro_cpu.XXXXXX")
xvfb_pid=
pids=()

cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "intro_cpu: $*" >&2
    exit 1
}

status_field() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
wait_end() { poll has_ended "$1" || fail "the intro did not end"; }

# Nanoseconds on a CPU so far, per kind of thread: "presenting frame_loop audio other".
# The main thread presents; SDL names its audio threads SDLAudio... Where presenting never
# waits for the display (Xvfb), the frame loop runs on the main thread too: see split_main.
thread_times() {
    local pid=$1 task tid ns comm present=0 frame=0 audio=0 other=0
    for task in /proc/"$pid"/task/*; do
        tid=${task##*/}
        read -r ns _ <"$task/schedstat" 2>/dev/null || continue
        comm=$(cat "$task/comm" 2>/dev/null) || continue
        if [ "$tid" = "$pid" ]; then
            present=$((present + ns))
        elif [ "$comm" = "$frame_loop_name" ]; then
            frame=$((frame + ns))
        elif [[ "$comm" == SDLAudio* ]]; then
            audio=$((audio + ns))
        else
            other=$((other + ns))
        fi
    done
    echo "$present $frame $audio $other"
}

# All threads of a process together, in nanoseconds.
process_time() { thread_times "$1" | awk '{print $1 + $2 + $3 + $4}'; }

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
source "$(dirname "$0")/cpu_figures.sh"
source "$(dirname "$0")/../tests/support/private_xvfb.sh"
start_private_xvfb 1280x1024x24

# Starts the intro (SDL variables as NAME=VALUE before it, or -u NAME) through the first-frame
# tool; sets started (its timing line) and pid.
start() {
    local name=$1
    shift
    started=$(env "$@" "$first_frame" "$work/$name.out" "$work/$name.err" "$intro" --stats)
    pid=$(sed 's/^pid \([0-9]*\),.*/\1/' <<<"$started")
    pids+=("$pid")
}

leave() {
    kill -TERM "$1"
    wait_end "$1"
}

# With the frame loop on the main thread, that thread's share is split by the intro's own
# --stats account of its presenting CPU over the run. Prints "presenting frame_loop" in % of
# a core, from the main thread's % and the run's stderr.
split_main() {
    local main=$1 err=$2 seconds presenting
    seconds=$(sed -n 's/^vuvadeva-intro: .* ticks dropped, \([0-9.]*\) s,.*/\1/p' "$err")
    presenting=$(sed -n "s/^vuvadeva-intro: presenting on the frame loop's thread: \([0-9.]*\) s of CPU/\1/p" "$err")
    awk -v m="$main" -v s="$seconds" -v p="$presenting" 'BEGIN {q = 100 * p / s; printf "%.2f %.2f", q, m - q}'
}

# One run of steady running: appends each thread kind's percentage to the named arrays.
measure_run() {
    local kind=$1 name=$2
    shift 2
    start "$name" "$@"
    sleep $settle_seconds
    local before after xvfb_before xvfb_after
    before=($(thread_times "$pid"))
    xvfb_before=$(process_time "$xvfb_pid")
    sleep "$measure_seconds"
    after=($(thread_times "$pid"))
    xvfb_after=$(process_time "$xvfb_pid")
    eval "${kind}_threads=$(status_field "$pid" Threads)"
    eval "${kind}_rss=$(status_field "$pid" VmRSS)"
    leave "$pid"
    local total_before=$((before[0] + before[1] + before[2] + before[3]))
    local total_after=$((after[0] + after[1] + after[2] + after[3]))
    local present frame
    present=$(percent "${before[0]}" "${after[0]}")
    frame=$(percent "${before[1]}" "${after[1]}")
    if [ "${after[1]}" = 0 ]; then
        read -r present frame <<<"$(split_main "$present" "$work/$name.err")"
        one_thread=1
    fi
    eval "${kind}_present+=($present)"
    eval "${kind}_frame+=($frame)"
    eval "${kind}_audio+=($(percent "${before[2]}" "${after[2]}"))"
    eval "${kind}_other+=($(percent "${before[3]}" "${after[3]}"))"
    eval "${kind}_total+=($(percent "$total_before" "$total_after"))"
    eval "${kind}_xvfb+=($(percent "$xvfb_before" "$xvfb_after"))"
}

one_thread=0  # set when the frame loop ran on the main thread
silent_present=() silent_frame=() silent_audio=() silent_other=() silent_total=() silent_xvfb=()
sound_present=() sound_frame=() sound_audio=() sound_other=() sound_total=() sound_xvfb=()
for ((run = 0; run < runs; ++run)); do
    # No sound device at all: SDL finds no audio driver of that name.
    measure_run silent "silent$run" SDL_AUDIODRIVER=none
    # SDL's dummy driver takes the samples at a device's pace: the tune is rendered as it is
    # for a sound card.
    measure_run sound "sound$run" SDL_AUDIODRIVER=dummy
done

# Start-up, each run a fresh process: with a device (dummy), and as this machine's user finds
# it (SDL's default drivers; here ALSA without a card).
first_frames() {
    local -n into=$1
    shift
    for ((run = 0; run < first_frame_runs; ++run)); do
        start first "$@"
        into+=("$(sed 's/.*first_frame_ms \([0-9.]*\).*/\1/' <<<"$started")")
        leave "$pid"
    done
}
with_device=()
default_audio=()
first_frames with_device SDL_AUDIODRIVER=dummy
first_frames default_audio -u SDL_AUDIODRIVER

# Pacing over a longer run.
start stats SDL_AUDIODRIVER=dummy
sleep $((settle_seconds + 20))
leave "$pid"

# Allocations: the count twice while running; the difference over the frames in between.
"$first_frame" "$work/count.out" "$work/count.err" "$counting_intro" >/dev/null
counting_pid=$(pgrep -n -f "^$counting_intro\$" || true)
[ -n "$counting_pid" ] || fail "counting intro not found"
pids+=("$counting_pid")
sleep $settle_seconds
kill -USR1 "$counting_pid"
sleep "$measure_seconds"
kill -USR1 "$counting_pid"
sleep 0.2
leave "$counting_pid"
mapfile -t counts < <(sed -n 's/^allocations: //p' "$work/count.err")
read -r main_first other_first <<<"${counts[0]}"
read -r main_last other_last <<<"${counts[1]}"
frames=$(awk -v s="$measure_seconds" 'BEGIN {printf "%d", s * 125875 / 1796}')

# The report: Markdown rows, kept in docs/performance.md by `make bench`.
row() { printf '| %s | %s | %s |\n' "$@"; }
echo "Windowed 960x720 on a 1280x1024 Xvfb; load average at the start $load_at_start. CPU in % of one core,"
echo "median (range) of $runs fresh runs of ${measure_seconds} s each."
[ "$one_thread" = 0 ] || echo "The frame loop ran on the main thread; its share and presenting's are split by the intro's \`--stats\`."
echo
row "CPU" "silent" "with sound (SDL_AUDIODRIVER=dummy)"
row "---" "---" "---"
row "presenting" "$(summary "${silent_present[@]}")" "$(summary "${sound_present[@]}")"
row "frame loop" "$(summary "${silent_frame[@]}")" "$(summary "${sound_frame[@]}")"
row "audio" "$(summary "${silent_audio[@]}")" "$(summary "${sound_audio[@]}")"
row "other threads" "$(summary "${silent_other[@]}")" "$(summary "${sound_other[@]}")"
row "whole intro" "$(summary "${silent_total[@]}")" "$(summary "${sound_total[@]}")"
row "Xvfb beside it" "$(summary "${silent_xvfb[@]}")" "$(summary "${sound_xvfb[@]}")"
row "threads" "$silent_threads" "$sound_threads"
row "resident memory" "$((silent_rss / 1024)) MB" "$((sound_rss / 1024)) MB"
echo
if [ "$one_thread" = 0 ]; then
    main_thread="the presenting thread" other_threads="the frame loop's and audio threads"
else
    main_thread="the main thread (frame loop and presenting)" other_threads="the other threads (audio)"
fi
row "Start-up and steady running" "figure" "how"
row "---" "---" "---"
row "first frame, with a sound device (dummy)" "$(summary "${with_device[@]}") ms" "median (range) of $first_frame_runs runs"
row "first frame, SDL's default audio" "$(summary "${default_audio[@]}") ms" "median (range) of $first_frame_runs runs"
row "\`--stats\` over 22 s" "$(sed -n 's/^vuvadeva-intro: \(.* Hz\)$/\1/p' "$work/stats.err")" "with sound (dummy)"
row "heap allocations on $main_thread" "$((main_last - main_first))" "in ${measure_seconds} s, about $frames frames"
row "heap allocations on $other_threads" "$((other_last - other_first))" "in ${measure_seconds} s, about $frames frames"
