#!/usr/bin/env bash
# The window as a screen reader hears it: the real program on Xvfb with its
# own accessibility bus, driven from the keyboard (the lists of each window it
# opens, a conversion, a warning); tests/ui_accessibility.py
# reads the tree over AT-SPI (python3-pyatspi), as Orca would.
# Usage: ui_accessibility_test.sh DENSIMO TOOLS_DIR   (runs itself under dbus-run-session)
set -euo pipefail
if [ -z "${DENSIMO_A11Y_SESSION:-}" ]; then
    exec env DENSIMO_A11Y_SESSION=1 dbus-run-session -- "$0" "$@" 2>&1
fi
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$2/xvfb.sh"
start_xvfb
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill ${app_pid:-} $xvfb_pid $bus 2>/dev/null || true' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
XDG_CONFIG_HOME=$(mktemp -d)  # no hydrometer settings of the user's
export XDG_CONFIG_HOME
hear() { /usr/bin/python3 "$here/ui_accessibility.py" "$@"; }
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }

"$program" &
app_pid=$!
main=$(wait_for_window '^Densimo$' 300)
[ -n "$main" ] || { echo "FAIL: the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$main"
sleep 1
# Every list named by its label, in each window the keyboard opens.
hear lists Densimo 1
keys ctrl+t
hear lists 容量換算 2
keys Escape
keys ctrl+g
hear lists 比重・API度 1
keys Escape
keys shift+F10 s                 # the context menu's 浮ひょうの設定(&S)
hear lists 浮ひょうの設定 3 "目盛の間隔(g/cm3)"
keys Escape
keys ctrl+r                      # the sample window: every determination cell by row and column
hear names 試料の報告 試料 試験日 "1 回目 値 (g/cm3)" "2 回目 温度 (℃)" "4 回目 浮ひょう" \
    "3 回目 温度計" "1 回目 15℃密度"
keys Escape
xdotool windowfocus --sync "$main"
sleep 0.5

keys Tab                         # from the list to the reading
xdotool type --delay 60 0.8500
keys Tab
xdotool type --delay 60 20
keys Tab space                   # the convert button
hear figure "15℃換算密度(g/cm3)" 0.8535

keys shift+Tab ctrl+a            # a temperature out of range
xdotool type --delay 60 500
keys Tab space
hear alert "温度範囲は -18.00 ～ 150.00 です"
keys Return
keys Escape
wait "$app_pid"
echo "the screen reader heard the figure and the warning"
