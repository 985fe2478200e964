# Sourced by the scripts that need Debian's own archive among the machine's apt sources.
#
# debian_archives RELEASE prints, one a line, the URI of each of the machine's deb entries for the
# suite RELEASE whose Release file, as apt last fetched it, is signed by Debian's archive keyring.
# What signs an archive tells Debian's from a vendor's; a host name or an Origin field does not.

readonly DebianKeyring=/usr/share/keyrings/debian-archive-keyring.gpg

debian_archives() {
  local release=$1 lists uri base file
  [ -f "$DebianKeyring" ] || { echo "no $DebianKeyring (package debian-archive-keyring)" >&2; return 1; }
  eval "$(apt-config shell lists Dir::State::lists/d)"
  apt-get indextargets --format '$(REPO_URI) $(BASE_URI)' "Target-Of: deb" "Release: $release" | sort -u |
    while read -r uri base; do
      # apt's name for the file of a URI: the scheme dropped, each / turned into _.
      file="$lists$(printf '%s' "${base#*://}" | tr / _)InRelease"
      if [ -f "$file" ] && gpgv --keyring "$DebianKeyring" "$file" >/dev/null 2>&1; then
        echo "$uri"
      fi
    done
}
