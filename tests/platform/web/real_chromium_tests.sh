#!/usr/bin/env bash
# The page in a real, non-headless Chromium on a private Xvfb under a window manager (openbox,
# which gives a window real full screen), driven by clicks and keys that xdotool types as a
# user's: headless Chromium hands scripted keys to the page and cannot show what the browser
# itself takes. See real_chromium_tests.mjs.
# usage: real_chromium_tests.sh SITE_DIR NPM_DIR VUVADEVA_RECORD
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
patience=20
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "real_chromium_tests: $*" >&2
    exit 1
}

source "$here/../../support/private_xvfb.sh"
start_private_xvfb 1024x768x24 -noreset
pids+=("$xvfb_pid")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll wm_ready || fail "openbox did not start: $(cat "$work/openbox.log")"

node "$here/real_chromium_tests.mjs" "$@"
