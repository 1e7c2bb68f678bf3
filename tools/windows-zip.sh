#!/usr/bin/env bash
# densimo-cli.exe with README, licence and the Japanese user's manual in a
# zip, byte for byte the same
# from the same sources: every entry dated SOURCE_DATE_EPOCH (default: the
# last commit's time), in a fixed order, with no extra attributes.
# Usage: windows-zip.sh DENSIMO_CLI_EXE VERSION OUTPUT_DIR
set -euo pipefail
exe=$1
version=$2
out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
name=densimo-cli-$version-windows-x86_64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "$exe" "$stage/$name/densimo-cli.exe"
cp "$root/README.md" "$stage/$name/README.md"
cp "$root/LICENSE" "$stage/$name/LICENSE.txt"
cp "$root/doc/manual-ja.html" "$stage/$name/manual-ja.html"  # 取扱説明書
chmod 0644 "$stage/$name"/*
chmod 0755 "$stage/$name"
find "$stage/$name" -exec touch -h -d "@$epoch" {} +
mkdir -p "$out"
rm -f "$out/$name.zip"
(cd "$stage" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -D -q "$out/$name.zip" -@)
echo "$out/$name.zip"
