#!/usr/bin/env bash
# Fetches the OPL2 emulator the native intro plays through (AdPlug's Woody: opl.h, wemuopl.h,
# woodyopl.h, woodyopl.cpp) from Debian's adplug source package, at the version of the
# libadplug the native programs link, for the web build to compile.
#
# usage: fetch-adplug-source.sh OUT_DIR
#
# The source package is fetched once per OUT_DIR; its .dsc is held to the SHA-256 pinned here,
# and the files are unpacked from it afresh on every run (dpkg-source checks the tarballs
# against the .dsc), so that a file changed or lost in OUT_DIR is put back as the package has
# it. A file is written only where it differs, so that an unchanged one is not compiled again.
#
# apt runs with a configuration of its own under OUT_DIR (sources list, lists, cache): the
# machine's apt set-up is read, never changed, and the hooks it runs after an update of its own
# lists (PackageKit, AppStream and the like) are not run for this one. The source list holds
# only those of the machine's entries that Debian's archive keyring signs, each verified by that
# keyring alone, and apt refuses an index it cannot verify, an expired one and a file whose
# hash differs, whatever the machine's own configuration allows.
set -euo pipefail

readonly Package=adplug
readonly Version=2.3.3+dfsg-2
readonly DscSha256=900c50fba37097c1307d6d537bf4f86a819ec6355a67ba2ab23f9a7bf56fa4a1
readonly Files=(opl.h wemuopl.h woodyopl.h woodyopl.cpp)

fail() { echo "fetch-adplug-source: $*" >&2; exit 1; }

out=${1:?usage: fetch-adplug-source.sh OUT_DIR}
. "$(dirname "$0")/debian-archives.sh"
. /etc/os-release
release=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
dsc="$out/source/${Package}_${Version#*:}.dsc"

# The native programs' emulator is the libadplug installed; the page's must be the same Woody.
native=$(dpkg-query -W -f='${Version}' libadplug-dev 2>/dev/null || true)
if [ -n "$native" ] && [ "$native" != "$Version" ]; then
  echo "fetch-adplug-source: the page's Woody is from $Package $Version, the native programs link libadplug-dev $native: the two may not sound the same"
fi

fetch() {
  local apt_dir="$out/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$out/source"
  debian_archives "$release" | sed "s|^|deb-src [signed-by=$DebianKeyring] |; s|\$| $release main|" \
    >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] ||
    fail "no entry of the machine's apt sources for $release is signed by Debian's archive keyring (apt-get update may not have run yet)"

  # Read after the machine's configuration, so that these win over what it inherits from there;
  # an -o option cannot empty a list.
  cat >"$apt_dir/apt.conf" <<'EOF'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
#clear Acquire::Max-ValidTime;
#clear Acquire::Min-ValidTime;
#clear Acquire::ForceHash;
#clear Acquire::gpgv::Options;
Acquire::Check-Valid-Until "true";
Acquire::Check-Date "true";
Acquire::AllowInsecureRepositories "false";
Acquire::AllowWeakRepositories "false";
Acquire::AllowDowngradeToInsecureRepositories "false";
Acquire::https::Verify-Peer "true";
Acquire::https::Verify-Host "true";
APT::Get::AllowUnauthenticated "false";
EOF

  local options=(
    -c "$(realpath "$apt_dir/apt.conf")"
    -o "Dir::Etc::sourcelist=$(realpath "$apt_dir/sources.list")" -o Dir::Etc::sourceparts=-
    -o "Dir::State::Lists=$(realpath "$apt_dir/lists")" -o "Dir::Cache=$(realpath "$apt_dir/cache")"
    -o APT::Get::List-Cleanup=0 -o "APT::Sandbox::User=$(id -un)" -qq
  )
  apt-get "${options[@]}" update || fail "apt-get update failed for $apt_dir/sources.list"
  (cd "$out/source" && apt-get "${options[@]}" source --download-only --only-source "$Package=$Version") >/dev/null ||
    fail "apt-get source $Package=$Version failed"
}

if [ ! -f "$dsc" ]; then fetch; fi
actual=$(sha256sum "$dsc" | cut -d ' ' -f 1)
[ "$actual" = "$DscSha256" ] || fail "'$dsc' has SHA-256 $actual, not the $DscSha256 pinned for $Package $Version (remove '$out' to fetch it afresh)"

unpacked=$(mktemp -d "$out/unpack.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
if ! dpkg-source -x "$dsc" "$unpacked/tree" >"$unpacked/log" 2>&1; then
  cat "$unpacked/log" >&2
  fail "dpkg-source cannot unpack '$dsc' (remove '$out' to fetch it afresh)"
fi
mkdir -p "$out/adplug"
for file in "${Files[@]}"; do
  [ -f "$unpacked/tree/src/$file" ] || fail "$Package $Version has no src/$file"
  if ! cmp -s "$unpacked/tree/src/$file" "$out/adplug/$file"; then
    cp "$unpacked/tree/src/$file" "$out/adplug/$file"
  fi
done
