#!/usr/bin/env bash
# The DOS release: vuvadeva.zip (VUVADEVA.EXE, FILE_ID.DIZ, VUVADEVA.TXT) for the boards and
# vuvadeva.jsdos (VUVADEVA.EXE and .jsdos/dosbox.conf) for js-dos, written into OUT_DIR.
# The same inputs give the same bytes: the files in a fixed order, every time stamp that of the
# changelog's latest entry, no owner or extra fields; the texts in code page 437 with CRLF.
# usage: write_archives.sh VUVADEVA.EXE OUT_DIR
set -euo pipefail
exe=$(realpath "$1")
out=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
stamp=$(sed -n 's/^ -- .*>  //p' "$here/../changelog" | head -n 1)
[ -n "$stamp" ] || { echo "write_archives.sh: no date in the changelog" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

dos_text() { iconv -f UTF-8 -t CP437 "$1" | sed 's/$/\r/' >"$2"; }

mkdir -p "$stage/zip" "$stage/jsdos/.jsdos"
cp "$exe" "$stage/zip/VUVADEVA.EXE"
dos_text "$here/FILE_ID.DIZ" "$stage/zip/FILE_ID.DIZ"
dos_text "$here/VUVADEVA.TXT" "$stage/zip/VUVADEVA.TXT"
cp "$exe" "$stage/jsdos/VUVADEVA.EXE"
cp "$here/dosbox.conf" "$stage/jsdos/.jsdos/dosbox.conf"
# The same modes whatever the build's umask: DOS has no execute bit.
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -type d -exec chmod 755 {} +
# zip stores local time: UTC, so that the stamp is the same on every machine.
export TZ=UTC
find "$stage" -exec touch -h -d "$stamp" {} +

# -X: no owner or extended time fields; -D: no directory entries, except the bundle's .jsdos/.
(cd "$stage/zip" && rm -f "$out/vuvadeva.zip" && zip -q -X -D "$out/vuvadeva.zip" VUVADEVA.EXE FILE_ID.DIZ VUVADEVA.TXT)
(cd "$stage/jsdos" && rm -f "$out/vuvadeva.jsdos" && zip -q -X "$out/vuvadeva.jsdos" .jsdos/ .jsdos/dosbox.conf VUVADEVA.EXE)
