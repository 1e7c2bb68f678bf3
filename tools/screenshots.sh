#!/usr/bin/env bash
# Runs the real program under Xvfb, converts 1B 0.7800 at 25 degC with the
# keyboard, and writes PNG pictures of the main window with its result, of a
# warning box, of the volume window, of the About box, of the other figures
# window, of the hydrometer's settings, of the lab's settings, of the sample
# window with a judged sample (試料の報告) and of the record (履歴), with one
# printed page of the sample's test report and of the record as PDF and
# PNG; then the same on a dark desktop (GTK's
# Adwaita dark through Qt's GTK platform theme), as *-dark.png, and at
# 144 dpi (150 %), as *-144.png.
# Usage: screenshots.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$(realpath "$1")
XDG_CONFIG_HOME=$(mktemp -d)  # the pictures show no settings of the user's
DENSIMO_HISTORY_DIR=$(mktemp -d)  # nor the user's record
export XDG_CONFIG_HOME DENSIMO_HISTORY_DIR
# The lab's settings the report shows: its header, U from R, and a register
# of a hydrometer and a thermometer valid until long after today.
mkdir -p "$XDG_CONFIG_HOME/densimo"
cat >"$XDG_CONFIG_HOME/densimo/settings.ini" <<'INI'
[lab]
name=東京湾岸分析センター 石油試験室
address=東京都江東区青海 2-4-24
[report]
uncertainty=precision
[register]
hydrometers=H-20, L50, 20, 0.0005, C-2025-0117, 2099-03-31, 0.8000:+0.0005 0.9000:+0.0009
thermometers=T-1, C-2025-0201, 2099-03-31, 0:+0.20 50:+0.70
INI
out=$2
mkdir -p "$out"
export XVFB_SCREEN=${XVFB_SCREEN:-1600x1200x24}  # room for the windows at 150 %
source "$(dirname "$0")/xvfb.sh"
start_xvfb

keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
shoot() { import -window "$1" "$out/$2"; echo "wrote $out/$2"; }

# Waits for a visible window, other than the main one, whose name matches $1
# exactly (xdotool matches without regard to case) and prints its id.
window() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
            if [ "$id" != "${main:-}" ] && [ "$(xdotool getwindowname "$id")" == "$2" ]; then
                sleep 0.5  # let it paint
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    echo "no window named $2" >&2
    exit 1
}

# One session of the program; $1 is added to the pictures' names.
session() {
    local tag=$1
    main=
    "$program" &
    app_pid=$!
    main=$(window '^Densimo$' Densimo)
    xdotool windowfocus --sync "$main"
    sleep 0.5
    keys Down Tab                           # 1B (燃料油), on to the reading
    xdotool type --delay 60 0.7800
    keys Tab
    xdotool type --delay 60 25
    keys Tab space                          # the convert button
    shoot "$main" "main-window$tag.png"

    keys ctrl+t                             # the volume window, prefilled
    volume=$(window '容量換算' '容量換算')
    xdotool type --delay 60 25              # the oil's temperature
    keys Tab
    xdotool type --delay 60 10000           # litres
    keys Tab Tab space                      # past the unit list to 換算
    shoot "$volume" "volume-window$tag.png"
    keys Escape

    keys shift+Tab ctrl+a                   # temperature 500 is out of range
    xdotool type --delay 60 500
    keys Tab space
    box=$(window "^$(basename "$program")\$" "$(basename "$program")")
    shoot "$box" "warning-box$tag.png"
    keys Return

    keys shift+F10 a                        # the window's menu, its About item
    about=$(window 'Densimo' 'Densimoのﾊﾞｰｼﾞｮﾝ情報')
    shoot "$about" "about-box$tag.png"
    keys Return

    keys ctrl+g                             # the other figures
    gravity=$(window '比重' '比重・API度')
    xdotool type --delay 60 0.8500          # the density at 15 degC
    keys Tab space                          # 換算
    shoot "$gravity" "gravity-window$tag.png"
    keys Escape

    keys shift+F10 s                        # the hydrometer's settings
    settings=$(window '浮ひょう' '浮ひょうの設定')
    shoot "$settings" "hydrometer-settings$tag.png"
    keys Escape

    keys shift+F10 l                        # the lab's settings
    lab=$(window '試験所' '試験所の設定')
    shoot "$lab" "lab-settings$tag.png"
    keys Escape

    keys ctrl+r                             # a sample's report, 1B from the main window
    sample=$(window '試料' '試料の報告')
    xdotool type --delay 60 S-2612-01       # the sample
    keys Tab Tab Down                       # past the table to the kind: opaque
    keys Tab Tab Tab Down Tab               # date, operator, the limit: a maximum
    xdotool type --delay 60 0.8700
    for reading in 0.8486 0.8489; do        # two readings at 29.5 degC with H-20 and T-1
        keys Tab Tab
        xdotool type --delay 60 "$reading"
        keys Tab
        xdotool type --delay 60 29.5
        keys Tab h Tab t                    # the lists find H-20 and T-1 by their first letter
    done
    keys shift+Tab shift+Tab Return         # Enter in a field presses 判定 (in a list
                                            # GTK's theme opens the list instead)
    shoot "$sample" "sample-window$tag.png"
    if [ -z "$tag" ]; then                  # kept, then its page as PDF and PNG
        keys alt+k
        box=$(window "^$(basename "$program")\$" "$(basename "$program")")
        keys Return
        xdotool windowfocus --sync "$sample"  # no window manager gives it back
        keys alt+d
        dialog=$(window 'PDF' 'PDF に保存')
        keys ctrl+a
        rm -f "$out/report.pdf"
        xdotool type --delay 20 "$(realpath -m "$out")/report.pdf"
        keys Return
        sleep 1
        pdftoppm -png -r 60 -f 1 -l 1 "$out/report.pdf" "$out/report-page"
        echo "wrote $out/report-page-1.png"
    fi
    keys Escape

    keys ctrl+h                             # the record, newest first
    history=$(window '履歴' '履歴')
    shoot "$history" "history-window$tag.png"
    if [ -z "$tag" ]; then                  # one printed page, as PDF and PNG
        keys alt+d
        dialog=$(window 'PDF' 'PDF に保存')
        keys ctrl+a
        rm -f "$out/history.pdf"  # no question about replacing an earlier run's
        xdotool type --delay 20 "$(realpath -m "$out")/history.pdf"
        keys Return
        sleep 1
        pdftoppm -png -r 60 -f 1 -l 1 "$out/history.pdf" "$out/history-page"
        echo "wrote $out/history-page-1.png"
    fi
    keys Escape
    keys Escape
    wait "$app_pid"
}

session ""
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark session "-dark"
QT_SCALE_FACTOR=1.5 session "-144"
