# Shared by the tests that need a display of their own: a poll, whether a process still runs,
# and a private Xvfb. Source it; the caller sets $work, $patience and fail().

# Whether process $1 still runs: a zombie, ended but not yet reaped, counts as ended.
is_running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}
has_ended() { ! is_running "$1"; }

# Polls a command every 50 ms until it succeeds or $patience seconds have passed.
poll() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

# start_private_xvfb SIZE [OPTION...]: an Xvfb of screen SIZE (WxHxDEPTH) on the first free
# display, its messages in $work/xvfb.log; sets xvfb_pid and exports DISPLAY.
start_private_xvfb() {
    local size=$1
    shift
    exec 3>"$work/display"
    Xvfb -displayfd 3 "$@" -screen 0 "$size" -nolisten tcp 2>"$work/xvfb.log" &
    xvfb_pid=$!
    exec 3>&-
    poll test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}
