#!/usr/bin/env bash
# Densimo.exe and densimo-cli.exe with the Japanese readme for a clerk
# (UTF-8 with BOM, CRLF, as Notepad shows it everywhere; the version and the
# release date, DENSIMO_RELEASE_DATE in CMakeLists.txt, filled in), the
# manual, the README and the licence in a zip, byte for byte the same from the same
# sources: every entry dated SOURCE_DATE_EPOCH (default: the last commit's
# time), in a fixed order, with no extra attributes, names flagged UTF-8.
# Usage: windows-zip.sh DENSIMO_EXE DENSIMO_CLI_EXE VERSION OUTPUT_DIR
set -euo pipefail
window=$1
cli=$2
version=$3
out=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
name=densimo-$version-windows-x86_64
readme='はじめにお読みください.txt'
date=$(sed -n 's/^set(DENSIMO_RELEASE_DATE \([0-9-]*\))$/\1/p' "$root/CMakeLists.txt")
[ -n "$date" ] || { echo "windows-zip.sh: no DENSIMO_RELEASE_DATE in CMakeLists.txt" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "$window" "$stage/$name/Densimo.exe"
cp "$cli" "$stage/$name/densimo-cli.exe"
cp "$root/README.md" "$stage/$name/README.md"
cp "$root/LICENSE" "$stage/$name/LICENSE.txt"
cp "$root/doc/manual-ja.html" "$stage/$name/manual-ja.html"  # 取扱説明書
{
    printf '\xef\xbb\xbf'
    sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/g" -e 's/$/\r/' \
        "$root/packaging/windows/$readme.in"
} >"$stage/$name/$readme"
chmod 0644 "$stage/$name"/*
chmod 0755 "$stage/$name"
find "$stage/$name" -exec touch -h -d "@$epoch" {} +
mkdir -p "$out"
rm -f "$out/$name.zip"
# Python's zipfile marks the Japanese name as UTF-8 (bit 11), as Explorer
# needs it; Info-ZIP does so only under a UTF-8 locale.
python3 - "$stage" "$name" "$out/$name.zip" "$epoch" <<'PY'
import os, sys, time, zipfile
stage, name, target, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip dates start in 1980
paths = [name + "/"] + sorted(name + "/" + f for f in os.listdir(os.path.join(stage, name)))
with zipfile.ZipFile(target, "w") as archive:
    for path in paths:
        info = zipfile.ZipInfo(path, stamp)
        info.create_system = 3  # Unix, for the permissions below
        if path.endswith("/"):
            info.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(info, b"")
            continue
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(stage, path), "rb") as f:
            archive.writestr(info, f.read(), compresslevel=9)
PY
echo "$out/$name.zip"
