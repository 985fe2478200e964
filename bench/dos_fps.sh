#!/usr/bin/env bash
# Frames per second of VVREC.EXE --paced in DOSBox at several emulated speeds: 3000 cycles is
# about a 386SX, the intro's least machine. The rate is the frames over the BIOS's timer ticks
# (18.2065 a second), so it is the emulated machine's own time, whatever the host's load.
# usage: dos_fps.sh VVREC.EXE [FRAMES]
set -euo pipefail
vvrec=$(realpath "$1")
frames=${2:-700}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/c"
cp "$vvrec" "$work/c/VVREC.EXE"

echo "\`VVREC.EXE --paced --frames $frames\` with Space after every frame, in DOSBox with an OPL2."
echo
echo "| Cycles | Frames a second | VVREC's own line |"
echo "|---|---|---|"
for cycles in 3000 6000 12000 max; do
    cat >"$work/run.conf" <<CONF
[dosbox]
machine=svga_s3
[cpu]
core=auto
cycles=$cycles
[sblaster]
oplmode=opl2
[mixer]
nosound=true
[autoexec]
mount c "$work/c"
c:
VVREC --frames $frames --paced --noise 5ac3e1094f7b26d8 --keys 1-$frames:space > FPS.TXT
exit
CONF
    HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/run.conf" >/dev/null 2>&1
    line=$(tr -d '\r' <"$work/c/FPS.TXT")
    ticks=$(awk '{ print $4 }' <<<"$line")
    awk -v c="$cycles" -v f="$frames" -v t="$ticks" -v l="$line" \
        'BEGIN { printf "| %s | %.1f | %s |\n", c, f * 18.2065 / t, l }'
done
