#!/usr/bin/env bash
# A release check: CI's run (`CI=true bash .ci/run`, which is `make test`) on a fresh Debian 12,
# the machine a user or CI starts from. It makes a chroot with `debootstrap --variant=minbase
# bookworm`, adds git and make, copies in the machine's apt sources, apt configuration and CA
# certificates (so that it reaches the same archive and npm registry), clones this repository's
# committed HEAD into it and runs CI there. Everything else the run needs, the installer adds.
#
# usage: scripts/check-fresh-debian.sh [--keep] [FOLDER]
#
# As root. The chroot is made in FOLDER (by default a new folder under /var/tmp) and removed at
# the end unless --keep is given; the run's output is also in FOLDER.log. Its mounts (/proc, /sys,
# /dev) live in a mount namespace of its own, so that none outlives the run. Not part of make
# test: it takes as long as CI, and needs root and the archive.
set -euo pipefail

readonly Release=bookworm
readonly CiMinutes=90  # CI's own limit

fail() { echo "check-fresh-debian: $*" >&2; exit 1; }

keep=0
if [ "${1:-}" = --keep ]; then keep=1; shift; fi
[ $# -le 1 ] || fail "usage: check-fresh-debian.sh [--keep] [FOLDER]"
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap and chroot)"
source_dir=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$source_dir" rev-parse HEAD)
. "$source_dir/scripts/debian-archives.sh"

root=${1:-$(mktemp -d /var/tmp/vuvadeva-fresh-debian.XXXXXX)}
mkdir -p "$root"
[ -z "$(ls -A "$root")" ] || fail "'$root' is not empty"
root=$(realpath "$root")
log=$root.log

command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
mirror=$(debian_archives "$Release" | head -n 1)
[ -n "$mirror" ] || fail "no entry of the machine's apt sources for $Release is signed by Debian's archive keyring"

# Processes the run left behind in the chroot (a display server, a browser), ended by their id.
end_leftovers() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}; pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill "$pid" 2>/dev/null || true
  done
}
finish() {
  end_leftovers
  if [ "$keep" = 0 ]; then rm -rf --one-file-system "$root"; else echo "check-fresh-debian: the chroot is kept in '$root'"; fi
}
trap finish EXIT

echo "check-fresh-debian: debootstrap $Release into '$root'; the run's output goes to '$log'"
{
  debootstrap --variant=minbase "$Release" "$root" "$mirror"
  # The machine's apt set-up and certificates in place of debootstrap's own sources list.
  rm -f "$root/etc/apt/sources.list"
  cp -a /etc/apt/. "$root/etc/apt/"
  cp -an /usr/share/keyrings/. "$root/usr/share/keyrings/"
  mkdir -p "$root/usr/local/share/ca-certificates" "$root/etc/ssl"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  cp -aL /etc/ssl/certs "$root/etc/ssl/"
  cp -L /etc/resolv.conf /etc/hosts "$root/etc/"
  git clone -q --no-hardlinks "$source_dir" "$root/root/vuvadeva-intro"
  git -C "$root/root/vuvadeva-intro" checkout -q --detach "$commit"

  echo "check-fresh-debian: CI=true bash .ci/run at $commit"
  start=$(date +%s)
  status=0
  unshare -m --propagation private env ROOT="$root" MINUTES="$CiMinutes" bash -c '
    set -e
    # Its root a mount point of its own, as on a real machine, so that the tests in it can make
    # mount namespaces too.
    mount --bind "$ROOT" "$ROOT"
    mount -t proc proc "$ROOT/proc"
    mount --rbind /sys "$ROOT/sys"
    mount --rbind /dev "$ROOT/dev"
    run() { chroot "$ROOT" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
              DEBIAN_FRONTEND=noninteractive NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt "$@"; }
    run apt-get update -qq
    run apt-get install -y -qq git make
    run timeout "${MINUTES}m" bash -c "cd /root/vuvadeva-intro && CI=true bash .ci/run"' || status=$?
  echo "check-fresh-debian: status $status after $(( ($(date +%s) - start) / 60 )) minutes"
  exit "$status"
} 2>&1 | tee "$log"
