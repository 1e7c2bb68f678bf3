#!/usr/bin/env bash
# The Win32 window test under Wine on a virtual X display, with the dialog
# face mapped to IPAPGothic as a Japanese Windows has it installed. The
# settings go to a folder of the test's own; the keys the test asks for
# (N.keys in DENSIMO_TEST_KEYS) are pressed with xdotool, each answered by
# N.done.
# Usage: windows_window_test.sh WIN32_WINDOW_TEST_EXE DENSIMO_EXE TOOLS_DIR
set -euo pipefail
test_exe=$1
densimo_exe=$2
# shellcheck source=../tools/xvfb.sh
source "$3/xvfb.sh"
source "$3/wine-fonts.sh"
start_xvfb
prepare_wine_desktop
work=$(mktemp -d)
mkdir "$work/settings" "$work/keys"
trap 'kill ${keys_pid:-} ${app_pid:-} $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
DENSIMO_SETTINGS_DIR=$(winepath -w "$work/settings")
DENSIMO_TEST_KEYS=$(winepath -w "$work/keys")
export DENSIMO_SETTINGS_DIR DENSIMO_TEST_KEYS

press_keys() {
    local n=1
    while true; do
        if [ -e "$work/keys/$n.keys" ]; then
            # shellcheck disable=SC2046 # one or more key names
            xdotool key --delay 50 $(cat "$work/keys/$n.keys")
            touch "$work/keys/$n.done"
            n=$((n + 1))
        else
            sleep 0.05
        fi
    done
}
press_keys &
keys_pid=$!
wine "$test_exe" "$(winepath -w "$densimo_exe")"
