# Shared by the running-cost scripts: a CPU figure from two readings and a summary of runs.
# Source it; the caller sets $measure_seconds.

# Percent of one core from two nanosecond readings over the window.
percent() { awk -v a="$1" -v b="$2" -v s="$measure_seconds" 'BEGIN {printf "%.2f", (b - a) / s / 1e7}'; }

# "median (min-max)" of the numbers given.
summary() {
    printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1}
        END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
             printf "%.2f (%.2f-%.2f)", m, v[1], v[NR]}'
}
