#!/usr/bin/env bash
# The main window with IPAPGothic hidden, once for each Japanese face that
# stands in for it (fontconfig rejects every face earlier in the program's
# list, so the next one is used): PNGs in OUTPUT_DIR/fonts/.
# Usage: font-screenshots.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$(realpath "$1")
DENSIMO_HISTORY_DIR=$(mktemp -d)  # conversions for the pictures are no record of the user's
export DENSIMO_HISTORY_DIR
out=$2/fonts
mkdir -p "$out"
source "$(dirname "$0")/xvfb.sh"
start_xvfb
faces=("IPAPGothic" "IPAexGothic" "Noto Sans CJK JP" "VL PGothic" "TakaoPGothic" "Droid Sans Fallback")
work=$(mktemp -d)
trap 'kill ${app_pid:-} $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
fc-list : family >"$work/families"
for ((n = 1; n < ${#faces[@]}; ++n)); do
    face=${faces[n]}
    grep -qF "$face" "$work/families" || { echo "not installed: $face"; continue; }
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
        echo '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
        echo '<selectfont><rejectfont>'
        for ((k = 0; k < n; ++k)); do
            echo "<pattern><patelt name=\"family\"><string>${faces[k]}</string></patelt></pattern>"
        done
        echo '</rejectfont></selectfont></fontconfig>'
    } >"$work/fonts.conf"
    FONTCONFIG_FILE=$work/fonts.conf "$program" &
    app_pid=$!
    id=$(wait_for_window '^Densimo$')
    sleep 0.7
    name=$(tr ' ' '-' <<<"$face")
    import -window "$id" "$out/main-window-$name.png"
    echo "wrote $out/main-window-$name.png"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
done
