#!/usr/bin/env bash
# What the screensaver costs beside the windowed intro, as it runs for hours: the whole
# process's CPU (every thread) and Xvfb's beside it, on a private 1280x1024 Xvfb. The intro runs
# silent in its default 960x720 window; the screensaver (silent, attract mode) draws into a
# plain 960x720 window of another client (--window-id), and over the whole screen (--root, as
# XScreenSaver shows it). CPU comes from each thread's /proc/PID/task/TID/schedstat over
# MEASURE_SECONDS after 2 s of settling; each figure is the median of RUNS fresh runs, with the
# range beside it. The intro runs twice: waiting for Space on its first page, as a user starts
# it, and in attract mode, which draws the same pages as the screensaver. Reported as Markdown
# rows, which make bench keeps in docs/performance.md.
# usage: saver_cpu.sh INTRO SAVER WINDOW_HELPER
set -euo pipefail

intro=$1
saver=$2
helper=$3
runs=${RUNS:-5}
measure_seconds=${MEASURE_SECONDS:-10}
settle_seconds=2
patience=30
work=$(mktemp -d "$PWD/saver_cpu.XXXXXX")

# Ends what is still running of the script's own jobs (a run, the window, Xvfb), then waits
# for them: a pid of a run already waited for may belong to another process by now.
cleanup() {
    local running
    running=$(jobs -p)
    [ -z "$running" ] || kill -KILL $running 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "saver_cpu: $*" >&2
    exit 1
}

# Nanoseconds on a CPU so far, all threads of the process together.
process_time() {
    local task ns total=0
    for task in /proc/"$1"/task/*; do
        read -r ns _ <"$task/schedstat" 2>/dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
source "$(dirname "$0")/cpu_figures.sh"
source "$(dirname "$0")/../tests/support/private_xvfb.sh"
start_private_xvfb 1280x1024x24

# One run: the command measured over the window; appends its CPU and Xvfb's to the named arrays.
measure_run() {
    local kind=$1
    shift
    "$@" >"$work/run.out" 2>"$work/run.err" &
    local pid=$!
    sleep $settle_seconds
    is_running "$pid" || fail "$kind: $* ended: $(cat "$work/run.err")"
    local before after xvfb_before xvfb_after
    before=$(process_time "$pid")
    xvfb_before=$(process_time "$xvfb_pid")
    sleep "$measure_seconds"
    after=$(process_time "$pid")
    xvfb_after=$(process_time "$xvfb_pid")
    eval "${kind}_threads=$(awk '$1 == "Threads:" {print $2}' "/proc/$pid/status")"
    kill -TERM "$pid"
    poll has_ended "$pid" || fail "$kind did not end"
    wait "$pid" 2>/dev/null || true
    eval "${kind}_cpu+=($(percent "$before" "$after"))"
    eval "${kind}_xvfb+=($(percent "$xvfb_before" "$xvfb_after"))"
}

"$helper" window 960 720 >"$work/window.id" &
poll test -s "$work/window.id" || fail "no plain window"
window=$(cat "$work/window.id")

intro_cpu=() intro_xvfb=() attract_cpu=() attract_xvfb=() window_cpu=() window_xvfb=() root_cpu=() root_xvfb=()
export SDL_AUDIODRIVER=none
for ((run = 0; run < runs; ++run)); do
    measure_run intro "$intro"
    measure_run attract "$intro" --attract
    measure_run window env -u XSCREENSAVER_WINDOW "$saver" --window-id "$window"
    measure_run root env -u XSCREENSAVER_WINDOW "$saver" --root
done

row() { printf '| %s | %s | %s | %s | %s |\n' "$@"; }
echo "On a 1280x1024 Xvfb; load average at the start $load_at_start. CPU in % of one core, median (range)"
echo "of $runs fresh runs of ${measure_seconds} s each, all silent."
echo
row "CPU" "the intro in its 960x720 window" "the intro, \`--attract\`" "the screensaver in a 960x720 window" "the screensaver, whole screen (\`--root\`)"
row "---" "---" "---" "---" "---"
row "whole process" "$(summary "${intro_cpu[@]}")" "$(summary "${attract_cpu[@]}")" "$(summary "${window_cpu[@]}")" "$(summary "${root_cpu[@]}")"
row "Xvfb beside it" "$(summary "${intro_xvfb[@]}")" "$(summary "${attract_xvfb[@]}")" "$(summary "${window_xvfb[@]}")" "$(summary "${root_xvfb[@]}")"
row "threads" "$intro_threads" "$attract_threads" "$window_threads" "$root_threads"
