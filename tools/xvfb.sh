# Sourced by the scripts that need a display: starts Xvfb on a free display
# (Xvfb picks it and reports it through -displayfd), exports DISPLAY and
# stops the server when the script exits.
start_xvfb() {
    local number_file
    number_file=$(mktemp)
    # -noreset: the server must not reset when its last client leaves (the
    # readiness probe below, a screenshot), or the next client finds it gone.
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill ${app_pid:-} $xvfb_pid 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        [ -s "$number_file" ] && break
        sleep 0.05
    done
    [ -s "$number_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(head -1 "$number_file")
    rm -f "$number_file"
    unset WAYLAND_DISPLAY
    # Until the server answers: a program started sooner would find no display.
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    exit 1
}

# Prints the id of the first visible window named exactly $1 (a regular
# expression, as xdotool takes it), waiting up to $2 tenths of a second;
# nothing when none came.
wait_for_window() {
    local id=
    for _ in $(seq "${2:-100}"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
