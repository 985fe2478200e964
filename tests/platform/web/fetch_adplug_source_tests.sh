#!/usr/bin/env bash
# scripts/fetch-adplug-source.sh on a machine like many: its apt sources hold a vendor's
# repository under the release's codename beside Debian's, and its apt configuration turns
# checks off. In a private mount namespace, over copies of the machine's sources, lists and
# configuration: only Debian's own archive (as its keyring, not its name, tells) becomes a
# deb-src entry, the fetch's apt checks as strictly as apt's defaults, and then every later run
# holds the .dsc to its pinned hash and puts back what was changed or lost in the unpacked files.
# usage: fetch_adplug_source_tests.sh FETCH_SCRIPT NODE SERVE_WEB
# Exits 77 (skipped, with the reason) where it cannot make a mount namespace.
set -euo pipefail

fetch=$1
node=$2
serve=$3
if [ -z "${VUV_IN_NAMESPACE:-}" ]; then
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "skipped: a private mount namespace needs root (unshare -m)"
        exit 77
    fi
    VUV_IN_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work" # apt's download user reads the vendor's keyring there
server=
export GNUPGHOME=$work/gnupg
# The key's agent, which gpg starts by itself, ends with the test.
trap '[ -z "$server" ] || kill "$server"; gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

. /etc/os-release
release=$VERSION_CODENAME
eval "$(apt-config shell lists Dir::State::lists/d)"

# A vendor's repository for the release, signed by its own key, calling itself Debian, served
# on loopback.
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Vendor <archive@vendor.invalid>' ed25519 sign never
gpg --batch --quiet --export >"$work/vendor.gpg"
dists=$work/repo/dists/$release
mkdir -p "$dists/main/binary-amd64" "$dists/main/source"
printf 'Package: vendor-tool\nVersion: 1.0\nArchitecture: all\nFilename: pool/vendor-tool_1.0_all.deb\nSize: 1\nDescription: a tool\n' \
    >"$dists/main/binary-amd64/Packages"
: >"$dists/main/source/Sources"
{
    printf 'Origin: Debian\nLabel: Debian\nSuite: %s\nCodename: %s\n' "$release" "$release"
    printf 'Date: %s\nArchitectures: amd64\nComponents: main\nSHA256:\n' "$(date -Ru)"
    for index in main/binary-amd64/Packages main/source/Sources; do
        printf ' %s %s %s\n' "$(sha256sum <"$dists/$index" | cut -d ' ' -f 1)" "$(stat -c %s "$dists/$index")" "$index"
    done
} | gpg --batch --quiet --clearsign >"$dists/InRelease"
"$node" "$serve" "$work/repo" >"$work/server.url" 2>"$work/server.log" &
server=$!
# Until it prints its URL or ends: a loaded machine may take its time to start node.
until [ -s "$work/server.url" ] || ! kill -0 "$server" 2>/dev/null; do sleep 0.05; done
vendor=$(head -n 1 "$work/server.url")
[ -n "$vendor" ] || fail "the vendor's server printed no URL: $(cat "$work/server.log")"

# The machine's sources with the vendor's entry beside Debian's, its lists updated for it, and
# a configuration that weakens apt's checks, all over copies of the machine's own.
mkdir "$work/sources" "$work/lists" "$work/conf"
cp -a /etc/apt/sources.list.d/. "$work/sources/"
echo "deb [signed-by=$work/vendor.gpg] $vendor $release main" >"$work/sources/vendor.list"
cp -a "$lists". "$work/lists/"
cp -a /etc/apt/apt.conf.d/. "$work/conf/"
printf '%s\n' 'Acquire::Check-Valid-Until "false";' 'Acquire::AllowInsecureRepositories "true";' \
    'Acquire::AllowWeakRepositories "true";' 'APT::Get::AllowUnauthenticated "true";' \
    'Acquire::ForceHash "MD5Sum";' >"$work/conf/99weak"
mount --bind "$work/sources" /etc/apt/sources.list.d
mount --bind "$work/lists" "$lists"
mount --bind "$work/conf" /etc/apt/apt.conf.d
apt-get update -qq -o "Dir::Etc::sourcelist=$work/sources/vendor.list" -o Dir::Etc::sourceparts=- \
    -o APT::Get::List-Cleanup=0 || fail "apt-get update of the vendor's repository failed"
apt-get indextargets --format '$(REPO_URI)' "Release: $release" | grep -qx "$vendor" ||
    fail "apt does not see the vendor's repository the test made"

out=$work/out
bash "$fetch" "$out" >"$work/first.log" 2>&1 || { cat "$work/first.log" >&2; fail "the first fetch failed"; }
grep -q vendor "$out/apt/sources.list" && fail "the vendor's entry became a deb-src entry: $(cat "$out/apt/sources.list")"
grep -q "^deb-src \[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg\] " "$out/apt/sources.list" ||
    fail "no deb-src entry for Debian's archive: $(cat "$out/apt/sources.list")"
pass "beside a vendor's repository, only Debian's archive is fetched from"

config=(apt-config -c "$out/apt/apt.conf")
for strict in Acquire::Check-Valid-Until=true Acquire::AllowInsecureRepositories=false \
              Acquire::AllowWeakRepositories=false APT::Get::AllowUnauthenticated=false Acquire::ForceHash=; do
    option=${strict%%=*}
    actual=$("${config[@]}" dump --no-empty --format '%v' "$option" 2>/dev/null || true)
    [ "$actual" = "${strict#*=}" ] || fail "the fetch's apt has $option '$actual', not '${strict#*=}'"
done
pass "the fetch's apt checks as strictly as apt's defaults, whatever the machine's configuration says"

woody=$out/adplug/woodyopl.cpp
cp "$woody" "$work/woodyopl.cpp"
echo '// changed' >>"$woody"
rm "$out/adplug/opl.h"
bash "$fetch" "$out" >"$work/again.log" 2>&1 || { cat "$work/again.log" >&2; fail "a run on a changed tree failed"; }
cmp -s "$woody" "$work/woodyopl.cpp" || fail "a changed woodyopl.cpp was kept"
[ -s "$out/adplug/opl.h" ] || fail "a lost opl.h was not put back"
pass "a changed file is put back as the package has it, and a lost one is unpacked again"

# The native programs' libadplug of another version than the page's Woody: one line says so.
pinned=$(sed -n 's/^readonly Version=//p' "$fetch")
if [ "$(dpkg-query -W -f='${Version}' libadplug-dev 2>/dev/null)" = "$pinned" ]; then
    [ ! -s "$work/again.log" ] || fail "a run with the pinned libadplug-dev said: $(cat "$work/again.log")"
fi
mkdir "$work/bin"
printf '#!/bin/sh\nprintf 9:9.9-9\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
PATH=$work/bin:$PATH bash "$fetch" "$out" >"$work/versions.log" 2>&1 || fail "a run beside another libadplug failed"
[ "$(wc -l <"$work/versions.log")" = 1 ] && grep -q "$pinned.*libadplug-dev 9:9.9-9" "$work/versions.log" ||
    fail "another libadplug-dev is not named in one line: $(cat "$work/versions.log")"
pass "another libadplug-dev is named in one line: $(cat "$work/versions.log")"

dsc=$(ls "$out"/source/*.dsc)
echo ' ' >>"$dsc"
if bash "$fetch" "$out" >"$work/dsc.log" 2>&1; then fail "a changed .dsc passed"; fi
[ "$(wc -l <"$work/dsc.log")" = 1 ] && grep -q "SHA-256" "$work/dsc.log" ||
    fail "a changed .dsc is not refused in one line naming its hash: $(cat "$work/dsc.log")"
pass "a .dsc that differs from the pinned hash is refused: $(cat "$work/dsc.log")"
