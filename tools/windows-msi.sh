#!/usr/bin/env bash
# The Windows installer with wixl, byte for byte the same from the same
# sources: product and package codes derived from the version and the scope
# (a UUID v5), every date SOURCE_DATE_EPOCH (default: the last commit's time).
# SCOPE is perUser (the default: no administrator's rights, under
# %LOCALAPPDATA%\Programs) or perMachine (every user, under Program Files,
# named ...-allusers.msi).
# Needs wixl and msibuild (msitools), faketime and python3.
# Usage: windows-msi.sh DENSIMO_EXE DENSIMO_CLI_EXE VERSION OUTPUT_DIR [SCOPE]
set -euo pipefail
window=$(realpath "$1")
cli=$(realpath "$2")
version=$3
out=$(realpath -m "$4")
scope=${5:-perUser}
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
case $scope in
    perUser) name=densimo-$version-windows-x86_64.msi key=$version ;;
    perMachine) name=densimo-$version-windows-x86_64-allusers.msi key=$version/allusers ;;
    *) echo "windows-msi.sh: SCOPE is perUser or perMachine, not $scope" >&2; exit 2 ;;
esac
code() {
    python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' \
        "https://tavenor.example/densimo/$1/$key"
}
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
# wixl leaves the database's code page neutral and converts its strings to
# the code page of WINDOWS_LANGUAGE (libgsf), or crashes on Japanese ones;
# the code page is then fixed to 932 so that every Windows reads them alike.
when=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
export WINDOWS_LANGUAGE=ja
(cd "$stage" && TZ=UTC faketime "$when" wixl --arch x64 -o "$out/$name" \
    -D Version="$version" -D Maker=Tavenor -D Scope="$scope" \
    -D ProductCode="$(code product)" densimo.wxs)
printf '\r\n\r\n932\t_ForceCodepage\r\n' >"$stage/_ForceCodepage.idt"
TZ=UTC faketime "$when" msibuild "$out/$name" -i "$stage/_ForceCodepage.idt" \
    -s "Densimo $version" Tavenor "x64;1041" "{$(code package)}"
echo "$out/$name"
