#!/usr/bin/env bash
# Starts a DOS program in DOSBox with the intro's machine: a VGA, an OPL2 at 388h, the speed
# of a 386SX. DOSBox reads no user configuration and writes none.
set -euo pipefail
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/intro.conf" <<CONF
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
exit
CONF
HOME="$scratch" dosbox -conf "$scratch/intro.conf"
