#!/usr/bin/env bash
# Pictures of the real Densimo.exe under Wine, in a Wine desktop on Xvfb,
# driven by the keyboard as a user drives it: the main window with a
# result, a warning box, the About box (from the system menu) and the volume
# window (Ctrl+T), the record (Ctrl+H), the other figures (Ctrl+G) and the
# hydrometer's settings (the menu's 浮ひょうの設定), at 96 and 144 dpi; at
# 96 dpi also the sample window (Ctrl+R) with a judged sample of
# tests/SampleCases.h and the lab's settings. Then all of it again at 96 dpi
# on a dark desktop (a dark scheme's system colours), as *-96-dark.png.
# With the window test's program, first the printed test report's page:
# drawn by the printers' one drawing on a bitmap of A4 at 150 dpi (Wine has
# no PDF printer), and the settings the sample window reads (the register
# of SampleCases.h).
# Usage: windows-screenshots.sh DENSIMO_EXE OUTPUT_DIR [WIN32_WINDOW_TEST_EXE]
set -euo pipefail
exe=$(realpath "$1")
out=$(realpath -m "$2")
test_exe=${3:+$(realpath "$3")}
tools=$(cd "$(dirname "$0")" && pwd)
export XVFB_SCREEN=1600x1200x24
source "$tools/xvfb.sh"
source "$tools/wine-fonts.sh"
mkdir -p "$out"
records=$(mktemp -d)  # the pictures show no record of the user's
settings=$(mktemp -d)  # nor settings
start_xvfb
trap 'rm -rf "$records" "$settings"; kill ${app_pid:-} $xvfb_pid 2>/dev/null || true' EXIT
prepare_wine_desktop
DENSIMO_HISTORY_DIR=$(winepath -w "$records")
DENSIMO_SETTINGS_DIR=$(winepath -w "$settings")
export DENSIMO_HISTORY_DIR DENSIMO_SETTINGS_DIR
if [ -n "$test_exe" ]; then
    wine "$test_exe" --report-page "$(winepath -w "$out/report-page.bmp")" 150
    convert "$out/report-page.bmp" "$out/report-page.png"
    rm "$out/report-page.bmp"
    echo "$out/report-page.png"
fi

shoot() {  # $1 file: the Wine desktop as it is now
    sleep 1
    import -window root -crop "$size+0+0" +repage "$1"
    echo "$1"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
typed() { xdotool type --delay 80 "$1"; sleep 0.3; }

for pass in 96 144 96-dark; do
    dpi=${pass%-dark}
    size=$([ "$dpi" = 96 ] && echo 900x620 || echo 1300x900)
    set_wine_dpi "$dpi"
    set_wine_colours "$([ "$pass" = "$dpi" ] && echo light || echo dark)"
    wine explorer "/desktop=densimo$dpi,$size" "$(winepath -w "$exe")" &
    app_pid=$!
    [ -n "$(wait_for_window "densimo$dpi" 200)" ] || { echo "no Wine desktop" >&2; exit 1; }
    sleep 4
    keys Tab; typed 0.8500; keys Tab; typed 20; keys Tab Return
    shoot "$out/main-$pass.png"
    keys shift+Tab; typed 200; keys Tab Return
    shoot "$out/warning-$pass.png"
    keys Return
    keys shift+F10; keys a  # the window's menu: Wine adds its own About to system menus
    shoot "$out/about-$pass.png"
    keys Return
    keys shift+Tab; typed 20; keys Tab Return; keys ctrl+t
    typed 18; keys Tab; typed 7; keys Tab Tab Return
    shoot "$out/volume-$pass.png"
    keys Escape
    keys ctrl+h
    shoot "$out/history-$pass.png"
    keys Escape
    keys ctrl+g; typed 35.0; keys Tab Return  # the API gravity: the result is in already
    shoot "$out/gravity-$pass.png"
    keys Escape
    keys shift+F10; keys s
    shoot "$out/hydrometer-$pass.png"
    keys Escape
    if [ -n "$test_exe" ] && [ "$dpi" = 96 ]; then
        # The case "readings with the certificates' corrections": 1B, opaque,
        # H-20 and T-1 on its test date, against a maximum of 0.8650.
        keys ctrl+r
        typed S-2026-031; keys Tab Home Down Tab Home Down Tab Home shift+End
        typed 2026-03-31; keys Tab Tab Home Down Tab
        typed 0.8650
        for reading in 0.8486 0.8489; do
            keys Tab Tab; typed "$reading"; keys Tab; typed 29.5; keys Tab Home Down Tab Home Down
        done
        keys Return
        shoot "$out/sample-$pass.png"
        keys Escape
        keys shift+F10; keys l
        shoot "$out/lab-$pass.png"
        keys Escape
    fi
    keys Escape
    wineserver -k || true
    wait "$app_pid" 2>/dev/null || true
done
set_wine_dpi 96
set_wine_colours light
