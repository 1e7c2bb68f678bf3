#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The windows' start-up, each beside its yardstick: the time from starting a
# program to its window being shown (mapped, found by its title among the
# visible windows) under Xvfb, in paired runs that alternate the real window
# and a bare dialog of the same toolkit, with the medians of both and the
# ratio real/bare. The machine is shared and noisy: the ratio is the figure.
#   Qt:    the release build's densimo and densimo_bare_dialog, natively.
#   Win32: Densimo.exe and DensimoBareDialog.exe under Wine, in a prefix of
#          their own (made once with wineboot --init, the dialog face mapped
#          as on a Japanese Windows, no virtual desktop so that each window
#          is an X window of its own) whose wineserver stays up across the
#          runs (wineserver -p), so that no run pays for Wine's own start.
# Each program looks for its settings where a user's are: in empty folders
# (Qt), in the prefix's own profile (Win32).
# One pair of runs before the counted ones fills the caches and is not counted.
# Usage: startup-time.sh [--qt DENSIMO BARE] [--win32 DENSIMO_EXE BARE_EXE WINEPREFIX]
# RUNS (default 9): the pairs counted for each front-end.
set -euo pipefail
runs=${RUNS:-9}
tools=$(cd "$(dirname "$0")" && pwd)
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0" >&2; exit 2; }

qt=() win32=()
while [ $# -gt 0 ]; do
    case $1 in
        --qt) qt=("$(realpath "$2")" "$(realpath "$3")"); shift 3 ;;
        --win32) win32=("$(realpath "$2")" "$(realpath "$3")" "$(realpath -m "$4")"); shift 4 ;;
        *) echo "usage: $0 [--qt DENSIMO BARE] [--win32 DENSIMO_EXE BARE_EXE WINEPREFIX]" >&2; exit 2 ;;
    esac
done

source "$tools/xvfb.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/densimo-startup.XXXXXX")
start_xvfb
# Where allowed (root), the X server, the watcher and the programs run before
# other work on the machine (nice -10): others' builds then disturb the
# figures less, and both sides of a pair alike.
boost=()
if nice -n -10 true 2>/dev/null; then
    boost=(nice -n -10)
    renice -n -10 -p "$xvfb_pid" >/dev/null
fi
trap 'kill ${app_pid:-} ${xev_pid:-} $xvfb_pid 2>/dev/null || true; [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Every window mapped on the screen, as the X server reports it to xev on the
# root window (line buffered through a FIFO): the run waits for the event
# instead of polling, so that no poller competes with the program for the
# processor, and each time comes from the moment the window was mapped.
mkfifo "$work/x-events"
exec 4<>"$work/x-events"
"${boost[@]}" stdbuf -oL xev -root -event substructure >&4 2>/dev/null &
xev_pid=$!
# Listening once it reports a probe window (a second xev's) being mapped.
listening=
for _ in $(seq 10); do
    xev -geometry 1x1+0+0 >/dev/null 2>&1 &
    probe_pid=$!
    for _ in $(seq 10); do
        if read -r -t 0.1 line <&4 && [[ $line == MapNotify* ]]; then
            listening=1
            break
        fi
    done
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    [ -z "$listening" ] || break
done
[ -n "$listening" ] || { echo "xev reports no window being mapped" >&2; exit 1; }

# Runs "$@" until a window titled exactly $1 (a regular expression, as
# xdotool takes it) is mapped and visible, then ends it; prints the
# milliseconds from the start to the mapping. Each mapped window is checked
# by its id against xdotool search --onlyvisible --name: a window of Wine's
# own or a popup is not the one looked for.
time_window() {
    local title=$1 line start mapped='' id=''
    shift
    while read -r -t 0.05 line <&4; do :; done  # the run before's events
    start=${EPOCHREALTIME/./}
    "${boost[@]}" "$@" >/dev/null 2>&1 &
    app_pid=$!
    while :; do
        if ! read -r -t 20 line <&4 || [ $((${EPOCHREALTIME/./} - start)) -gt 20000000 ]; then
            echo "no window titled $title after 20 s: $*" >&2
            exit 1
        fi
        case $line in
            MapNotify*) mapped=${EPOCHREALTIME/./} ;;
            *", window 0x"*", override "*)  # the mapped window's id, after MapNotify
                if [ -n "$mapped" ]; then
                    id=${line#*, window 0x}
                    id=$((16#${id%%,*}))
                    xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qx "$id" && break
                fi
                mapped=
                ;;
            *) mapped= ;;
        esac
    done
    echo $(((mapped - start) / 1000))
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    # Gone before the next run looks for a window of the same title.
    while xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.01; done
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# compare NAME REAL_TITLE BARE_TITLE LAUNCHER... : paired runs of the real
# program ($real) and the bare one ($bare), alternating which goes first.
compare() {
    local name=$1 real_title=$2 bare_title=$3
    shift 3
    local real_ms=() bare_ms=() ratios=() r b i
    time_window "$real_title" "$@" "$real" >/dev/null
    time_window "$bare_title" "$@" "$bare" >/dev/null
    for i in $(seq "$runs"); do
        if [ $((i % 2)) -eq 1 ]; then
            r=$(time_window "$real_title" "$@" "$real")
            b=$(time_window "$bare_title" "$@" "$bare")
        else
            b=$(time_window "$bare_title" "$@" "$bare")
            r=$(time_window "$real_title" "$@" "$real")
        fi
        real_ms+=("$r")
        bare_ms+=("$b")
        ratios+=("$(awk -v r="$r" -v b="$b" 'BEGIN { printf "%.3f", r / b }')")
    done
    local real_median bare_median
    real_median=$(median "${real_ms[@]}")
    bare_median=$(median "${bare_ms[@]}")
    echo "$name: start-up to the shown window, $runs pairs (ms)"
    echo "  real $(basename "$real"): ${real_ms[*]}; median $real_median"
    echo "  bare $(basename "$bare"): ${bare_ms[*]}; median $bare_median"
    awk -v r="$real_median" -v b="$bare_median" -v p="$(median "${ratios[@]}")" \
        'BEGIN { printf "  ratio real/bare %.2f (medians; the pairs'"'"' own ratios: median %.2f)\n", r / b, p }'
}

if [ ${#qt[@]} -gt 0 ]; then
    # Settings and record looked for where a user's are, in empty folders.
    mkdir "$work/config" "$work/data"
    real=${qt[0]} bare=${qt[1]}
    compare "Qt (release build, Xvfb)" '^Densimo$' '^Densimo bare$' \
        env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
fi

if [ ${#win32[@]} -gt 0 ]; then
    source "$tools/wine-fonts.sh"
    real=${win32[0]} bare=${win32[1]}
    export WINEPREFIX=${win32[2]} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    map_wine_dialog_face
    wineserver --wait
    "${boost[@]}" wineserver -p  # stays up between the runs
    compare "Win32 (Wine $(wine --version | sed 's/^wine-//'), Xvfb)" '^Densimo$' '^Densimo bare$' wine
fi
