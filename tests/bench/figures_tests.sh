#!/usr/bin/env bash
# bench/record_figures.sh and bench/update_performance.sh: a benchmark's JSON turned into rows
# (units, counters, a failed benchmark), a script's rows kept, a failed run leaving the old
# figures, and the figures written between the document's markers and nowhere else.
# usage: figures_tests.sh BENCH_DIR
set -euo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

# A stand-in for a Google Benchmark program: it writes, where --benchmark_out says, the JSON
# that Google Benchmark 1.7 writes, one key per line.
cat >"$work/fake_bench" <<'FAKE'
#!/usr/bin/env bash
for arg; do case $arg in --benchmark_out=*) out=${arg#*=} ;; esac; done
echo "console output"
cat >"$out" <<'JSON'
{
  "context": {
    "date": "2026-12-25T13:41:44+00:00",
    "num_cpus": 2,
    "caches": [
      {
        "type": "Data",
        "level": 1,
        "size": 49152,
        "num_sharing": 1
      }
    ],
    "load_avg": [0.5,0.4,0.3],
    "library_build_type": "release"
  },
  "benchmarks": [
    {
      "name": "BM_Tick",
      "family_index": 0,
      "per_family_instance_index": 0,
      "run_name": "BM_Tick",
      "run_type": "iteration",
      "repetitions": 1,
      "repetition_index": 0,
      "threads": 1,
      "iterations": 3561720,
      "real_time": 3.9215663780394863e+01,
      "cpu_time": 3.9217108026459130e+01,
      "time_unit": "ns",
      "items_per_second": 2.5499075539310973e+07
    },
    {
      "name": "BM_Render/4096",
      "family_index": 1,
      "per_family_instance_index": 0,
      "run_name": "BM_Render/4096",
      "run_type": "iteration",
      "repetitions": 1,
      "repetition_index": 0,
      "threads": 1,
      "iterations": 5000,
      "real_time": 5.5031500000000000e+05,
      "cpu_time": 5.5017500000000000e+05,
      "time_unit": "ns",
      "MB": 1.3488700000000000e+01,
      "xRealTime": 1.5321000000000000e+02
    },
    {
      "name": "BM_Video/real_time",
      "family_index": 2,
      "per_family_instance_index": 0,
      "run_name": "BM_Video/real_time",
      "run_type": "iteration",
      "repetitions": 1,
      "repetition_index": 0,
      "threads": 1,
      "iterations": 2,
      "real_time": 1.2600000000000000e+00,
      "cpu_time": 2.3300000000000000e-04,
      "time_unit": "s"
    },
    {
      "name": "BM_Broken",
      "family_index": 3,
      "per_family_instance_index": 0,
      "run_name": "BM_Broken",
      "run_type": "iteration",
      "repetitions": 1,
      "repetition_index": 0,
      "threads": 1,
      "iterations": 0,
      "real_time": 0.0000000000000000e+00,
      "cpu_time": 0.0000000000000000e+00,
      "time_unit": "ns",
      "error_occurred": true,
      "error_message": "the player refuses the module"
    }
  ]
}
JSON
FAKE
chmod +x "$work/fake_bench"

# A benchmark program: its console output passes through, its JSON becomes the rows.
shown=$(bash "$bench/record_figures.sh" "$work/figures/fake.md" "A fake" benchmark "$work/fake_bench")
[ "$shown" = "console output" ] || fail "the program's console output: '$shown'"
sed 's/^Load average at the start: [0-9. ]*\.$/Load average at the start: L./' "$work/figures/fake.md" >"$work/got"
cat >"$work/expected" <<'EXPECTED'
### A fake

Load average at the start: L.

| Benchmark | Time | CPU | Counters |
|---|---|---|---|
| `BM_Tick` | 39.2 ns | 39.2 ns |  |
| `BM_Render/4096` | 550 µs | 550 µs | MB 13.5, xRealTime 153 |
| `BM_Video/real_time` | 1.26 s | 233 µs |  |
| `BM_Broken` | failed: the player refuses the module | | |
EXPECTED
diff -u "$work/expected" "$work/got" || fail "a benchmark's rows"
[ ! -e "$work/figures/fake.md.part" ] && [ ! -e "$work/figures/fake.md.part.json" ] || fail "temporary files left"
pass "a benchmark's JSON becomes rows: units, counters, a failed benchmark"

# A script's rows are shown and kept; a script that fails leaves the figures of the run before.
rows=$'| a | 1 |\n| b | 2 |'
shown=$(bash "$bench/record_figures.sh" "$work/figures/script.md" "A script" script printf '%s\n' "$rows")
[ "$shown" = "$rows" ] || fail "the script's rows on the terminal: '$shown'"
[ "$(cat "$work/figures/script.md")" = $'### A script\n\n'"$rows" ] || fail "the script's rows kept"
cp "$work/figures/script.md" "$work/script.before"
if bash "$bench/record_figures.sh" "$work/figures/script.md" "A script" script bash -c 'echo "| half |"; exit 3' \
    >/dev/null; then
    fail "a failing script reported success"
fi
cmp -s "$work/script.before" "$work/figures/script.md" || fail "a failing script replaced the figures"
pass "a script's rows kept; a failed run keeps the figures before it"

# The figures go between the markers, in the order given; the rest of the document stays.
begin='<!-- figures: written by make bench (bench/update_performance.sh); edits here are overwritten -->'
end='<!-- end of figures -->'
printf '%s\n' "# Doc" "" "Kept above." "$begin" "old figures" "$end" "" "Kept below." >"$work/doc.md"
bash "$bench/update_performance.sh" "$work/doc.md" "$work/figures/script.md" "$work/figures/fake.md" >/dev/null
[ "$(sed -n 1,4p "$work/doc.md")" = "$(printf '%s\n' "# Doc" "" "Kept above." "$begin")" ] || fail "the text above"
[ "$(tail -n 3 "$work/doc.md")" = "$(printf '%s\n' "$end" "" "Kept below.")" ] || fail "the text below"
! grep -q "old figures" "$work/doc.md" || fail "the old figures stay"
grep -q "^Measured on [0-9-]* [0-9:]* UTC from .*, on .* CPUs" "$work/doc.md" || fail "no line naming when and where"
[ "$(grep -c '^### ' "$work/doc.md")" = 2 ] || fail "not both sections"
[ "$(grep -n '^### ' "$work/doc.md" | cut -d: -f2-)" = $'### A script\n### A fake' ] || fail "the sections' order"
pass "the figures replace those between the markers, in order"

# Missing figures or markers: a message, and the document as it was.
cp "$work/doc.md" "$work/doc.before"
if bash "$bench/update_performance.sh" "$work/doc.md" "$work/figures/none.md" 2>"$work/err"; then
    fail "missing figures accepted"
fi
grep -q "no figures in .*none.md" "$work/err" || fail "the message for missing figures: $(cat "$work/err")"
cmp -s "$work/doc.before" "$work/doc.md" || fail "the document changed after missing figures"
printf '%s\n' "# Doc" "$begin" >"$work/nomarker.md"
if bash "$bench/update_performance.sh" "$work/nomarker.md" "$work/figures/fake.md" 2>"$work/err"; then
    fail "a document without its end marker accepted"
fi
grep -q "lacks the marker lines" "$work/err" || fail "the message for missing markers: $(cat "$work/err")"
pass "missing figures or markers refused, the document untouched"
