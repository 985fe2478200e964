#!/usr/bin/env bash
# make install and make package need the host's toolchain alone: the package tree (preset
# package) is configured and its package made on a PATH where em++, DOSBox, node and g++'s
# 16- and 32-bit targets fail, and the package passes every check of package_install.sh.
# usage: package_host_toolchain.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
for tool in em++ emcc emcmake dosbox node npm chromium; do
    printf '#!/bin/sh\necho "%s: not on this machine" >&2\nexit 127\n' "$tool" >"$work/bin/$tool"
done
compiler=$(command -v g++)
cat >"$work/bin/g++" <<SHIM
#!/bin/sh
for arg in "\$@"; do
    case "\$arg" in -m16 | -m32) echo "g++: no multilib" >&2; exit 1 ;; esac
done
exec "$compiler" "\$@"
SHIM
chmod +x "$work"/bin/*
export PATH=$work/bin:$PATH

if ! { cmake -S "$source_dir" --preset package -B "$work/build" &&
       cmake --build "$work/build" --target package -j 4; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    echo "FAIL: the package tree cannot make the package with the host's toolchain alone" >&2
    exit 1
fi
echo "ok: the package made with em++, DOSBox, node and g++ -m16 failing"
bash "$(dirname "$0")/package_install.sh" "$work/build" "$version" --lintian
