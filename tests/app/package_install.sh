#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build, checked by lintian,
# unpacked into a scratch root with dpkg -x, its files where a desktop looks for them, and the
# installed programs run.
# usage: package_install.sh BUILD_DIR VERSION [--lintian]
# --lintian: the build has Debian's flags (as the release build, which makes the package).
set -euo pipefail

build=$1
version=$2
lintian=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../support/lsan.supp:print_suppressions=0"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
pass "built $(basename "$deb")"

# Debian's own checker at its strictest: not one error, warning, info, pedantic or experimental
# tag. The package's overrides (usr/share/lintian/overrides) say why each one is right.
if [ "$lintian" != --lintian ]; then
    echo "lintian not run: this build is not made with Debian's flags (the release build is)"
elif ! lintian --no-cfg --ignore-lintian-env --profile debian --pedantic --display-info --display-experimental \
        --tag-display-limit 0 --fail-on error,warning,info,pedantic,experimental "$deb" >"$work/lintian.log" 2>&1 ||
    grep -q '^[EWIPX]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" >&2
    fail "lintian finds fault with the package"
else
    pass "lintian --pedantic finds nothing"
fi

[ "$(dpkg-deb -f "$deb" Package)" = vuvadeva-intro ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, without their versions: " libadplug-2.3.3-0 libasound2 ... ".
names=" $(sed 's/ ([^)]*)//g; s/,//g' <<<"$depends") "
for lib in libsdl2-2.0-0 libadplug-2.3.3-0 libpng16-16 libasound2 libavcodec59 libavformat59 libstdc++6 libc6; do
    [[ "$names" == *" $lib "* ]] || fail "Depends lacks $lib: $depends"
done
pass "Depends: $depends"

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/vuvadeva-intro usr/bin/vuvadeva-record \
         usr/share/man/man6/vuvadeva-intro.6.gz usr/share/man/man1/vuvadeva-record.1.gz \
         usr/libexec/xscreensaver/vuvadeva usr/share/xscreensaver/config/vuvadeva.xml \
         usr/share/man/man6/vuvadeva.6.gz \
         usr/share/applications/vuvadeva-intro.desktop usr/share/doc/vuvadeva-intro/copyright \
         usr/share/doc/vuvadeva-intro/changelog.gz \
         usr/share/icons/hicolor/{24x24,48x48,96x96,192x192}/apps/vuvadeva-intro.png; do
    [ -s "$root/$f" ] || fail "the package lacks $f"
done
pass "programs, screensaver, manual pages, desktop entry, icons, copyright and changelog are in place"

# The desktop entry starts a program the package installs, with an icon it installs.
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vuvadeva-intro.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/vuvadeva-intro.desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not installed"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name is not installed"
for page in man6/vuvadeva-intro.6 man1/vuvadeva-record.1 man6/vuvadeva.6; do
    name=$(basename "$page")
    zcat "$root/usr/share/man/$page.gz" | grep -q "^\.TH \"${name%.*}\" \"${name##*.}\"" ||
        fail "$page.gz is not a manual page"
done
grep -q "^License: MIT" "$root/usr/share/doc/vuvadeva-intro/copyright" || fail "copyright names no licence"
newest=$(zcat "$root/usr/share/doc/vuvadeva-intro/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, the package $version"
# XScreenSaver's description names the hack the package installs beside it, run as it runs its own.
config=$root/usr/share/xscreensaver/config/vuvadeva.xml
grep -q '<screensaver name="vuvadeva" ' "$config" || fail "vuvadeva.xml does not describe vuvadeva"
grep -q '<command arg="--root"/>' "$config" || fail "vuvadeva.xml does not run the hack with --root"
pass "desktop entry, manual pages, XScreenSaver's description, copyright and changelog hold what they should"

record=$root/usr/bin/vuvadeva-record
intro=$root/usr/bin/vuvadeva-intro
[ "$("$record" --version)" = "vuvadeva-record $version" ] || fail "installed recorder --version"
[ "$("$intro" --version)" = "vuvadeva-intro $version" ] || fail "installed intro --version"
[ "$("$root/usr/libexec/xscreensaver/vuvadeva" --version)" = "vuvadeva $version" ] || fail "installed screensaver --version"
"$record" --frames 260 --noise 5ac3e1094f7b26d8 --png "$work/page1.png" || fail "installed recorder run"
"$build/src/app/vuvadeva-record" --frames 260 --noise 5ac3e1094f7b26d8 --png "$work/built.png"
cmp -s "$work/page1.png" "$work/built.png" || fail "the installed recorder draws another picture"
pass "the installed programs and the screensaver answer --version, and the recorder draws page 1 as the built one does"
