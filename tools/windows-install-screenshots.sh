#!/usr/bin/env bash
# Pictures of what a clerk meets after the per-user installer under Wine, in
# a Wine desktop on Xvfb: the user's Start-menu folder with Densimo's two
# entries, and the Japanese readme as Notepad shows it.
# Usage: windows-install-screenshots.sh PER_USER_MSI README_TXT OUTPUT_DIR
set -euo pipefail
msi=$(realpath "$1")
readme=$(realpath "$2")
out=$(realpath -m "$3")
tools=$(cd "$(dirname "$0")" && pwd)
export XVFB_SCREEN=1024x768x24
source "$tools/xvfb.sh"
source "$tools/wine-fonts.sh"
mkdir -p "$out"
wineboot --init >/dev/null 2>&1  # a prefix of its own, made before the desktop starts
wineserver --wait
start_xvfb
trap 'kill ${app_pid:-} $xvfb_pid 2>/dev/null || true' EXIT
prepare_wine_desktop
wine msiexec /i "$(winepath -w "$msi")" /qn
size=900x620
shoot() {  # $1 file: the Wine desktop as it is now
    sleep 2
    import -window root -crop "$size+0+0" +repage "$1"
    echo "$1"
}
programs=$(wine cmd /c 'echo %APPDATA%\Microsoft\Windows\Start Menu\Programs' 2>/dev/null | tr -d '\r')
wine explorer "/desktop=startmenu,$size" winefile "$programs\\" &
app_pid=$!
[ -n "$(wait_for_window startmenu 200)" ] || { echo "no Wine desktop" >&2; exit 1; }
shoot "$out/start-menu.png"
wineserver -k || true
wait "$app_pid" 2>/dev/null || true
wine explorer "/desktop=readme,$size" notepad "$(winepath -w "$readme")" &
app_pid=$!
[ -n "$(wait_for_window readme 200)" ] || { echo "no Wine desktop" >&2; exit 1; }
shoot "$out/readme.png"
wineserver -k || true
wait "$app_pid" 2>/dev/null || true
