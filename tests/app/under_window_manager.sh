#!/usr/bin/env bash
# Runs the given command on an X display of its own, once a window manager manages it as a usual
# desktop does (a click on a window activates it and gives it the keyboard). Fails when the
# display or the window manager does not start.
set -euo pipefail
dir=$(mktemp -d)
pids=()
# The server is gone before this ends: one going down later would take with it the socket of
# the next server to get its display number.
trap 'kill "${pids[@]}" 2>/dev/null; wait; rm -rf "$dir"' EXIT

# Tries for five seconds.
within_seconds() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
wm_manages_display() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# The server takes a free display number and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
pids+=($!)
if ! within_seconds test -s "$dir/display"; then
    cat "$dir/server.log" >&2
    echo "The X server did not start." >&2
    exit 1
fi
export DISPLAY=":$(cat "$dir/display")"
# The window manager's own defaults, whatever the user's settings.
XDG_CONFIG_HOME="$dir" openbox --sm-disable >"$dir/wm.log" 2>&1 &
pids+=($!)
if ! within_seconds wm_manages_display; then
    cat "$dir/wm.log" >&2
    echo "The window manager did not start." >&2
    exit 1
fi
VELMORA_WINDOW_MANAGER=openbox "$@"
