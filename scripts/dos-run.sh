#!/usr/bin/env bash
# Starts a DOS program in DOSBox with the intro's machine: a VGA, an OPL2 at 388h, the speed
# of a 386SX. The picture is shown at 4:3, scaled by nearest pixel, as large as the native
# window (the largest whole multiple of 320x240 that leaves a tenth of the desktop free each
# way), and Alt+Enter puts it full screen. When the program ends, its last lines stay on the
# screen until a key is pressed. DOSBox reads no user configuration and writes none.
set -euo pipefail
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The desktop's size as X reports it; without one, the size a 1280x1024 desktop gives.
window=960x720
if desktop=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }') && [ -n "$desktop" ]; then
    width=${desktop%x*}
    height=${desktop#*x}
    scale=$((width * 9 / 10 / 320 < height * 9 / 10 / 240 ? width * 9 / 10 / 320 : height * 9 / 10 / 240))
    [ "$scale" -ge 1 ] || scale=1
    window=$((320 * scale))x$((240 * scale))
fi

# openglnb scales by nearest pixel to the window's size (DOSBox falls back to its unscaled
# surface where there is no OpenGL); aspect makes the 200 rows fill a 4:3 picture.
cat >"$scratch/intro.conf" <<CONF
[sdl]
output=openglnb
windowresolution=$window
fullresolution=desktop
[render]
scaler=none
aspect=true
[dosbox]
machine=svga_s3
[cpu]
cycles=auto
[sblaster]
sbtype=sb16
oplmode=opl2
[autoexec]
mount c "$(dirname "$program")"
c:
$(basename "$program")
@pause
exit
CONF
HOME="$scratch" dosbox -conf "$scratch/intro.conf"
