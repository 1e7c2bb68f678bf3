#!/usr/bin/env bash
# The Win32 window test under Wine on a virtual X display, with the dialog
# face mapped to IPAPGothic as a Japanese Windows has it installed.
# Usage: windows_window_test.sh WIN32_WINDOW_TEST_EXE DENSIMO_EXE TOOLS_DIR
set -euo pipefail
test_exe=$1
densimo_exe=$2
# shellcheck source=../tools/xvfb.sh
source "$3/xvfb.sh"
source "$3/wine-fonts.sh"
start_xvfb
prepare_wine_desktop
wine "$test_exe" "$(winepath -w "$densimo_exe")"
