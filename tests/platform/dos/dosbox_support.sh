# Shared by the DOSBox tests: a scratch machine (its own HOME, C: drive and captures folder),
# the configuration of an exact unattended run, and the errorlevel record of each command.
# Source it; it sets $work and removes it on exit.

work=$(mktemp -d)
mkdir -p "$work/home" "$work/c" "$work/captures"
cleanup_pids=()
cleanup() {
    for pid in "${cleanup_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    [ -n "${VUV_KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# write_conf FILE CYCLES OPLMODE [EXTRA_SDL_LINE]: the machine the intro was made for.
write_conf() {
    cat >"$1" <<CONF
[sdl]
output=surface
windowresolution=original
${4:-}
[render]
scaler=none
aspect=false
frameskip=0
[dosbox]
machine=svga_s3
captures=$work/captures
[cpu]
core=dynamic
cycles=$2
[sblaster]
sbtype=sb16
oplmode=$3
[mixer]
nosound=true
[autoexec]
mount c "$work/c"
c:
CONF
}

# batch_command NAME COMMAND...: appends to RUN.BAT (DOSBox's autoexec holds too little) the
# command and a record "NAME RCn" of its errorlevel (0 to 3, 3 meaning 3 or more) in RES.TXT.
batch_command() {
    local name=$1
    shift
    {
        echo "$*"
        echo "IF ERRORLEVEL 3 ECHO $name RC3>>RES.TXT"
        echo "IF ERRORLEVEL 2 IF NOT ERRORLEVEL 3 ECHO $name RC2>>RES.TXT"
        echo "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO $name RC1>>RES.TXT"
        echo "IF NOT ERRORLEVEL 1 ECHO $name RC0>>RES.TXT"
    } | sed 's/$/\r/' >>"$work/c/RUN.BAT"
}

# run_headless CONF: DOSBox without a display or sound device until RUN.BAT has run.
run_headless() {
    printf 'CALL RUN.BAT\nexit\n' >>"$1"
    HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout -s KILL 120 dosbox -conf "$1" >"$work/dosbox.log" 2>&1 || fail "DOSBox did not finish"
}

# errorlevel NAME: the recorded errorlevel of a command, or "none".
errorlevel() {
    local rc
    rc=$(tr -d '\r' <"$work/c/RES.TXT" | awk -v n="$1" '$1 == n { print substr($2, 3) }')
    echo "${rc:-none}"
}
