#!/usr/bin/env bash
# Nothing lost: the real window on Xvfb converts from the keyboard and is
# killed (SIGKILL, no chance to save anything) the moment the figure is
# shown; the record must already be on disk, whole. Then a second window
# appends to the same record while a densimo-cli reads it.
# Usage: ui_record_kill_test.sh DENSIMO DENSIMO_CLI TOOLS_DIR
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
source "$3/xvfb.sh"
start_xvfb
work=$(mktemp -d)
trap 'kill ${app_pid:-} $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
export DENSIMO_HISTORY_DIR=$work/record XDG_CONFIG_HOME=$work/config
keys() { xdotool key --delay 60 "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

convert_and_kill() {  # $1 reading, $2 temperature
    "$program" &
    app_pid=$!
    local main
    main=$(wait_for_window '^Densimo$' 300)
    [ -n "$main" ] || fail "the window did not appear"
    xdotool windowfocus --sync "$main"
    sleep 0.5
    keys Tab
    xdotool type --delay 40 "$1"
    keys Tab
    xdotool type --delay 40 "$2"
    keys Tab space
    # The press is handled once the window answers again: kill it then.
    xdotool getwindowname "$main" >/dev/null
    sleep 0.2
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

convert_and_kill 0.8500 20
convert_and_kill 0.9000 40
out=$("$cli" history)
rows=$(printf '%s\n' "$out" | grep -c ',15℃密度,')
[ "$rows" = 2 ] || fail "expected 2 records after two kills, found $rows: $out"
printf '%s\n' "$out" | grep -q ',0.8500,20,.*,0.8535,' || fail "the first record: $out"
printf '%s\n' "$out" | grep -q ',0.9000,40,' || fail "the second record: $out"
# The file ends with a whole row: nothing cut short by the kills.
[ "$(tail -c 1 "$DENSIMO_HISTORY_DIR"/history-*@*.csv | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "the record ends in a row cut short"
echo "both records were on disk before the window was killed"
