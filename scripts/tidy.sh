#!/usr/bin/env bash
# clang-tidy (.clang-tidy) on src/ and tools/, in parallel, over the compile commands of the
# build tree $1 with $2 jobs. Only clang-tidy's findings are shown: run-clang-tidy's echo of each
# command and clang's "N warnings generated." (counts that include warnings in system headers,
# which are never shown) are left out, the colour codes around a count kept. Fails as
# run-clang-tidy does, on any finding.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
jobs=$2
sources="^$(pwd)/(src|tools)/"
tidy=clang-tidy
run-clang-tidy -quiet -clang-tidy-binary "$tidy" -j "$jobs" -p "$build" -header-filter="$sources" "$sources" 2>&1 |
  perl -ne "next if /^$tidy /; s/^((?:\e\[[0-9;]*m)*)[0-9]+ warnings? generated\.\n/\$1/; print"
exit "${PIPESTATUS[0]}"
