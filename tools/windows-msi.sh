#!/usr/bin/env bash
# The Windows installer with wixl, byte for byte the same from the same
# sources: product and package codes derived from the version (a UUID v5),
# every date SOURCE_DATE_EPOCH (default: the last commit's time).
# Needs wixl and msibuild (msitools), faketime and python3.
# Usage: windows-msi.sh DENSIMO_EXE DENSIMO_CLI_EXE VERSION OUTPUT_DIR
set -euo pipefail
window=$(realpath "$1")
cli=$(realpath "$2")
version=$3
out=$(realpath -m "$4")
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
code() {
    python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' \
        "https://tavenor.example/densimo/$1/$version"
}
name=densimo-$version-windows-x86_64.msi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$window" "$stage/Densimo.exe"
cp "$cli" "$stage/densimo-cli.exe"
cp "$root/doc/manual-ja.html" "$stage/manual-ja.html"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/ui/res/icons/densimo.ico" "$stage/densimo.ico"
cp "$root/packaging/windows/densimo.wxs" "$stage/densimo.wxs"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$out"
rm -f "$out/$name"
# wixl stamps the summary with the clock and a random package code: the
# clock is held at the source date, and the package code set afterwards.
when=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
(cd "$stage" && TZ=UTC faketime "$when" wixl --arch x64 -o "$out/$name" \
    -D Version="$version" -D Maker=Tavenor -D ProductCode="$(code product)" densimo.wxs)
TZ=UTC faketime "$when" msibuild "$out/$name" -s "Densimo $version" Tavenor "x64;1033" \
    "{$(code package)}"
echo "$out/$name"
