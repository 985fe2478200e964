#!/usr/bin/env bash
# The recorder between two users in a sticky folder that anyone may write to, as /tmp is: a
# link that another user plants where an output is to go, before the check or during the run,
# is never followed into the victim's own file, and a replaced file stays its owner's. On a
# private /tmp of the test's own (a tmpfs in a mount namespace of its own), with the users
# switched by setpriv; skipped, with the reason, where this machine allows neither.
# usage: record_links_tests.sh RECORDER
set -uo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "switching users needs root"
if [ -z "${VUV_PRIVATE_TMP:-}" ]; then
    unshare --mount --propagation private true 2>/dev/null || skip "this machine lets the test make no mount namespace"
    VUV_PRIVATE_TMP=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
# The recorder is opened before the private /tmp hides a build tree that may lie under /tmp.
exec 4<"$1"
mount -t tmpfs -o mode=1777,size=64m tmpfs /tmp 2>/dev/null || skip "this machine lets the test mount no file system"

victim_id=23400
attacker=(setpriv --reuid=65534 --regid=65534 --clear-groups)
victim=(setpriv --reuid=$victim_id --regid=$victim_id --clear-groups)
# A copy the victim may run, wherever the build tree is.
recorder=/tmp/vuvadeva-record
install -m 755 /dev/fd/4 "$recorder"
exec 4<&-
mkdir -m 700 /tmp/root-home /tmp/victim-home
chown $victim_id:$victim_id /tmp/victim-home
echo precious >/tmp/precious
cp /tmp/precious /tmp/root-home/profile
"${victim[@]}" sh -c 'echo precious >/tmp/victim-home/profile'

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
refused() {
    echo "vuvadeva-record: cannot write '/tmp/out.png': $1"
}
# The victim's file as it was, the link as it was planted and no temporary file in /tmp.
expect_untouched() {
    local case=$1 profile=$2
    cmp -s "$profile" /tmp/precious || fail "$case: $profile was written"
    [ -L /tmp/out.png ] || fail "$case: the planted link is gone"
    ! ls -A /tmp | grep -q '[.]tmp$' || fail "$case: a temporary file was left: $(ls -A /tmp)"
    rm -f /tmp/out.png
}

# Root runs the recorder; another user's link was there before the check.
"${attacker[@]}" ln -s /tmp/root-home/profile /tmp/out.png
err=$("$recorder" --frames 1 --png /tmp/out.png 2>&1)
status=$?
[ $status -eq 1 ] || fail "root, link before the check: status $status"
[ "$err" = "$(refused "not following a link of another user in a sticky world-writable folder")" ] ||
    fail "root, link before the check: $err"
expect_untouched "root, link before the check" /tmp/root-home/profile

# Another user runs it; the link was there before the check.
"${attacker[@]}" ln -s /tmp/victim-home/profile /tmp/out.png
err=$("${victim[@]}" "$recorder" --frames 1 --png /tmp/out.png 2>&1)
status=$?
[ $status -eq 1 ] || fail "user, link before the check: status $status"
[ "$err" = "$(refused "not following a link of another user in a sticky world-writable folder")" ] ||
    fail "user, link before the check: $err"
expect_untouched "user, link before the check" /tmp/victim-home/profile

# The link planted during the run. The WAV goes to a FIFO, which the recorder opens only once
# its outputs are checked: the test's open for reading returns then. The run's audio, far more
# than a pipe holds, keeps it running until the test reads it, after the link is there. A
# recorder that ends without opening it releases the test's open with one of its own, which
# never waits.
"${victim[@]}" mkfifo /tmp/victim-home/ready.wav
(
    "${victim[@]}" "$recorder" --frames 200 --png /tmp/out.png --wav /tmp/victim-home/ready.wav 2>/tmp/err
    echo $? >/tmp/status
    : 1<>/tmp/victim-home/ready.wav
) &
exec 3</tmp/victim-home/ready.wav
"${attacker[@]}" ln -s /tmp/victim-home/profile /tmp/out.png
cat <&3 >/dev/null
exec 3<&-
wait $!
status=$(cat /tmp/status)
[ "$status" -eq 1 ] || fail "user, link during the run: status $status"
[ "$(cat /tmp/err)" = "$(refused "a link took its place during the run")" ] || fail "user, link during the run: $(cat /tmp/err)"
expect_untouched "user, link during the run" /tmp/victim-home/profile

# The user's own link is followed, and stays a link.
"${victim[@]}" ln -s /tmp/victim-home/mine.png /tmp/mine.png
"${victim[@]}" "$recorder" --frames 1 --png /tmp/mine.png || fail "user, own link: status $?"
[ -L /tmp/mine.png ] && file -b /tmp/victim-home/mine.png | grep -q '^PNG image' ||
    fail "user, own link: the PNG is not where the link leads"

# Root replaces another user's file: the new one is still that user's, with the old mode.
"${attacker[@]}" sh -c 'echo old >/tmp/u.png && chmod 640 /tmp/u.png'
"$recorder" --frames 1 --png /tmp/u.png || fail "root replacing another user's file: status $?"
[ "$(stat -c '%u:%g %a' /tmp/u.png)" = "65534:65534 640" ] ||
    fail "root replacing another user's file: $(stat -c '%u:%g %a' /tmp/u.png), not 65534:65534 640"
file -b /tmp/u.png | grep -q '^PNG image' || fail "root replacing another user's file: no PNG"

[ $failures -eq 0 ] && echo "ok: links and owners between two users in a sticky folder"
exit $((failures > 0))
