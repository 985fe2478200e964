#!/usr/bin/env bash
# Runs one benchmark and keeps its figures as a Markdown section in FIGURES, which
# update_performance.sh puts into docs/performance.md. The figures file is replaced only when
# the run succeeds, so a failed run leaves no half section behind.
#
#   record_figures.sh FIGURES TITLE benchmark PROGRAM [ARGS...]
#       a Google Benchmark program: its console output as usual, and one table row per
#       benchmark (real time, CPU time, its own counters) from its JSON output
#   record_figures.sh FIGURES TITLE script COMMAND [ARGS...]
#       a script that prints its own Markdown rows on stdout; they are shown and kept
set -euo pipefail

figures=$1
title=$2
kind=$3
shift 3
mkdir -p "$(dirname "$figures")"
part=$figures.part
trap 'rm -f "$part" "$part.json"' EXIT

# The machine's other work moves timed figures; a script that times things says so itself.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }

# One row per benchmark of Google Benchmark's JSON, which writes one key per line. Every
# numeric key that the library does not write itself is a counter of the benchmark's own.
benchmark_rows() {
    awk -v library_keys='^(family_index|per_family_instance_index|run_name|run_type|repetitions|repetition_index|threads|iterations|items_per_second|bytes_per_second|label|error_occurred|aggregate_name|aggregate_unit)$' '
        function shown(v) {
            if (v >= 100) return sprintf("%.0f", v)
            if (v >= 10) return sprintf("%.1f", v)
            return sprintf("%.3g", v)
        }
        # A time in the unit that shows it in at most three digits.
        function duration(v, unit,    ns) {
            ns = v * (unit == "s" ? 1e9 : unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1)
            if (ns < 1e3) return shown(ns) " ns"
            if (ns < 1e6) return shown(ns / 1e3) " µs"
            if (ns < 1e9) return shown(ns / 1e6) " ms"
            return shown(ns / 1e9) " s"
        }
        function flush() {
            if (name == "") return
            if (error != "") printf "| `%s` | failed: %s | | |\n", name, error
            else printf "| `%s` | %s | %s | %s |\n", name, duration(real, unit), duration(cpu, unit), counters
            name = ""; error = ""; counters = ""
        }
        /^  "benchmarks": \[/ { in_list = 1; next }
        !in_list { next }
        /^    \{/ { flush(); next }
        {
            line = $0
            sub(/^ */, "", line); sub(/,$/, "", line)
            key = line; sub(/":.*/, "", key); sub(/^"/, "", key)
            value = line; sub(/^"[^"]*": */, "", value)
            unquoted = value; gsub(/^"|"$/, "", unquoted)
            if (key == "name") name = unquoted
            else if (key == "real_time") real = value + 0
            else if (key == "cpu_time") cpu = value + 0
            else if (key == "time_unit") unit = unquoted
            else if (key == "error_message") error = unquoted
            else if (key ~ library_keys) ;
            else if (value ~ /^-?[0-9]/) counters = counters (counters == "" ? "" : ", ") key " " shown(value + 0)
        }
        END { flush() }
    ' "$1"
}

printf '### %s\n\n' "$title" >"$part"
case $kind in
benchmark)
    printf 'Load average at the start: %s.\n\n' "$(load_average)" >>"$part"
    "$@" --benchmark_out="$part.json" --benchmark_out_format=json
    {
        echo "| Benchmark | Time | CPU | Counters |"
        echo "|---|---|---|---|"
        benchmark_rows "$part.json"
    } >>"$part"
    ;;
script)
    "$@" | tee -a "$part"
    ;;
*)
    echo "record_figures: unknown kind '$kind' (benchmark or script)" >&2
    exit 2
    ;;
esac
mv "$part" "$figures"
