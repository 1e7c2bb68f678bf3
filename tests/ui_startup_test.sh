#!/usr/bin/env bash
# densimo before its window: --help and --version without a display, a usage
# error for an unknown option, and one clear line (no abort) without a display.
# Usage: ui_startup_test.sh DENSIMO VERSION
set -u
program=$1
version=$2
failures=0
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
rm -f "${TMPDIR:-/tmp}/densimo-err.$$"
[ "$failures" -eq 0 ] && echo "start-up checks passed"
exit $((failures > 0))
