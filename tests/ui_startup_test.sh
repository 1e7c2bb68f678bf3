#!/usr/bin/env bash
# densimo before its window: --help and --version without a display (and
# into a full disk), a usage error for an unknown option, and one clear line
# (no abort) without a display, with a display that cannot be reached, and
# without any Japanese font.
# Usage: ui_startup_test.sh DENSIMO VERSION
set -u
program=$1
version=$2
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
out=$("$program" --version) && [ "$out" == "Densimo $version" ] || fail "--version: [$out]"
"$program" --help | grep -q '^Usage: densimo' || fail "--help"
"$program" --frobnicate >/dev/null 2>"${TMPDIR:-/tmp}/densimo-err.$$"
status=$?
[ $status -eq 2 ] && grep -q "unknown option '--frobnicate'" "${TMPDIR:-/tmp}/densimo-err.$$" ||
    fail "unknown option: status $status"
err=$("$program" 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "no display: exit status $status, expected 2"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && grep -q "no display" <<<"$err" &&
    grep -q "画面がありません" <<<"$err" || fail "no display: message [$err]"
# Help and version that cannot be written (a full disk) say so.
for arg in --help --version; do
    if [ -w /dev/full ]; then
        "$program" "$arg" >/dev/full 2>"$tmp/err"
        [ $? -eq 2 ] && grep -q "cannot write" "$tmp/err" ||
            fail "$arg to a full disk: not exit 2 with a message"
    fi
done
# A display that is named but cannot be reached: the program's own line and
# exit status 2, never Qt's abort or its advice to reinstall.
for setting in "DISPLAY=:97" "QT_QPA_PLATFORM=xcb" "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=none-$$"; do
    # shellcheck disable=SC2086
    err=$(env $setting "$program" 2>&1 >/dev/null)
    status=$?
    [ $status -eq 2 ] && grep -q "画面に接続できません" <<<"$err" &&
        grep -q "cannot open a display" <<<"$err" && ! grep -qi "reinstall" <<<"$err" ||
        fail "$setting: status $status, message [$err]"
done
# No face with Japanese at all: said on standard error (the window opens on
# the offscreen platform and is ended by the timeout).
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
    "$tmp/cache" >"$tmp/nofonts.conf"
err=$(FONTCONFIG_FILE="$tmp/nofonts.conf" QT_QPA_PLATFORM=offscreen timeout 5 "$program" 2>&1 >/dev/null)
grep -q "no Japanese font is installed" <<<"$err" || fail "no Japanese font: [$err]"
rm -f "${TMPDIR:-/tmp}/densimo-err.$$"
[ "$failures" -eq 0 ] && echo "start-up checks passed"
exit $((failures > 0))
