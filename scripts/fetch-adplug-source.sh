#!/usr/bin/env bash
# Fetches the OPL2 emulator the native intro plays through (AdPlug's Woody: opl.h, wemuopl.h,
# woodyopl.h, woodyopl.cpp) from Debian's adplug source package, at the version of the
# libadplug the native programs link, for the web build to compile.
#
# usage: fetch-adplug-source.sh OUT_DIR
#
# apt runs with a configuration of its own under OUT_DIR (sources list, lists, cache): the
# machine's apt set-up is read, never changed, and the hooks it runs after an update of its own
# lists (PackageKit, AppStream and the like) are not run for this one. The source list names
# the same Debian archive the machine installs from, signed by Debian's archive keyring alone,
# and apt refuses an index it cannot verify and a file whose hash differs.
set -euo pipefail

readonly Package=adplug
readonly Version=2.3.3+dfsg-2
readonly Keyring=/usr/share/keyrings/debian-archive-keyring.gpg
readonly Files=(opl.h wemuopl.h woodyopl.h woodyopl.cpp)

out=${1:?usage: fetch-adplug-source.sh OUT_DIR}
if [ -f "$out/adplug/woodyopl.cpp" ]; then exit 0; fi

fail() { echo "fetch-adplug-source: $*" >&2; exit 1; }

. /etc/os-release
release=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

# The archive URIs the machine's own entries name for the release itself, one-line and deb822.
archives() {
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    sed 's/\[[^]]*\]//' | awk -v r="$release" '$1 == "deb" && $3 == r { print $2 }'
  { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    awk -v r="$release" 'function flush() { if (deb && suite) print uri; deb = suite = 0; uri = "" }
      /^[ \t]*$/ { flush(); next }
      $1 == "Types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      $1 == "URIs:" { uri = $2 }
      $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == r) suite = 1 }
      END { flush() }'
}

apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$out/source"
archives | sort -u | sed "s|^|deb-src [signed-by=$Keyring] |; s|\$| $release main|" >"$apt_dir/sources.list"
[ -s "$apt_dir/sources.list" ] || fail "no Debian archive for $release among the machine's apt sources"
[ -f "$Keyring" ] || fail "no $Keyring (package debian-archive-keyring)"

# Read after the machine's configuration; an -o option cannot empty a list.
cat >"$apt_dir/apt.conf" <<'EOF'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
Acquire::AllowInsecureRepositories "false";
Acquire::AllowDowngradeToInsecureRepositories "false";
APT::Get::AllowUnauthenticated "false";
EOF

options=(
  -c "$(realpath "$apt_dir/apt.conf")"
  -o "Dir::Etc::sourcelist=$(realpath "$apt_dir/sources.list")" -o Dir::Etc::sourceparts=-
  -o "Dir::State::Lists=$(realpath "$apt_dir/lists")" -o "Dir::Cache=$(realpath "$apt_dir/cache")"
  -o APT::Get::List-Cleanup=0 -o "APT::Sandbox::User=$(id -un)" -qq
)
apt-get "${options[@]}" update || fail "apt-get update failed for $apt_dir/sources.list"
(cd "$out/source" && apt-get "${options[@]}" source --only-source "$Package=$Version") >/dev/null ||
  fail "apt-get source $Package=$Version failed"

mkdir -p "$out/adplug"
for file in "${Files[@]}"; do
  cp "$out/source/$Package-${Version%-*}/src/$file" "$out/adplug/$file"
done
