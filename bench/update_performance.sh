#!/usr/bin/env bash
# Writes the figures of the last `make bench` into DOC, between its two marker lines: where
# and when they were measured, then each benchmark's section as record_figures.sh kept it, in
# the order given. The rest of DOC is left as it is.
# usage: update_performance.sh DOC FIGURES...
set -euo pipefail

doc=$1
shift
begin='<!-- figures: written by make bench (bench/update_performance.sh); edits here are overwritten -->'
end='<!-- end of figures -->'

fail() {
    echo "update_performance: $*" >&2
    exit 1
}

grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc" || fail "$doc lacks the marker lines of the figures"
for figures in "$@"; do
    [ -s "$figures" ] || fail "no figures in $figures: run its benchmark first"
done

machine() {
    local model cpus mhz vm=""
    model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
    mhz=$(sed -n 's/^cpu MHz[[:space:]]*: \([0-9]*\).*/\1/p' /proc/cpuinfo | head -n 1)
    cpus=$(nproc)
    grep -qw hypervisor /proc/cpuinfo && vm=", a virtual machine"
    echo "${model:-an unnamed CPU} at ${mhz:-?} MHz, $cpus CPUs$vm, Linux $(uname -r)"
}

revision() {
    local commit
    commit=$(git -C "$(dirname "$doc")" rev-parse --short HEAD 2>/dev/null) || {
        echo "a tree outside git"
        return
    }
    # The figures a run wrote before are not a change of the measured tree.
    git -C "$(dirname "$doc")" diff --quiet HEAD -- ':(top)' ":(exclude)$(basename "$doc")" 2>/dev/null ||
        commit="$commit with local changes"
    echo "commit $commit"
}

block=$(mktemp)
trap 'rm -f "$block" "$doc.part"' EXIT
{
    echo "$begin"
    echo
    echo "Measured on $(date -u '+%Y-%m-%d %H:%M UTC') from $(revision), on $(machine)."
    for figures in "$@"; do
        echo
        cat "$figures"
    done
    echo
    echo "$end"
} >"$block"

awk -v begin="$begin" -v end="$end" -v block="$block" '
    $0 == begin { while ((getline line < block) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0; next }
    !skipping
' "$doc" >"$doc.part"
mv "$doc.part" "$doc"
echo "update_performance: wrote the figures into $doc"
