#!/usr/bin/env bash
# A main window the user took out of the maximised state and gave a size and place of its own
# comes back with that size and place on every start after Ctrl+Q ended the program, also when
# the window manager answers late, as on a busy machine.
set -u
prog=$1
send=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

# "x y width height" of window $1 as the window manager shows it.
geometry() {
    wmctrl -lG | awk -v w="$1" '$1 == w {print $3, $4, $5, $6}'
}

# Waits up to a minute until window $1 shows the geometry $2; answers the geometry last seen.
wait_for_geometry() {
    local now=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        now=$(geometry "$1")
        [ "$now" = "$2" ] && break
        sleep 0.05
    done
    echo "$now"
}

# The window manager run_in_xvfb.sh started beside this script.
wm=$(pgrep -P "$PPID" -x openbox)
[ -n "$wm" ] || fail "no window manager runs beside the test"

# Whether process $1 has realized a window that asks the window manager for decorations.
realized() {
    local w
    for w in $(xdotool search --pid "$1" 2>/dev/null); do
        xprop -id "$w" WM_HINTS 2>/dev/null | grep -q '^WM_HINTS(WM_HINTS)' && return 0
    done
    return 1
}

# Starts the program; with "busy", the window manager answers only after the toolkit gave up
# waiting for its answer about the window's decorations, which a timer of the toolkit's event loop
# ends after a second: the window manager stays stopped until the window is realized, more than a
# second has passed since, and the program's event loop has answered a message after that, so the
# timer, due before the message, has run.
start() {
    [ "${1:-}" = busy ] && kill -STOP "$wm"
    "$prog" 2>>"$log" &
    pid=$!
    if [ "${1:-}" = busy ]; then
        local end=$((SECONDS + wait_limit))
        while [ "$SECONDS" -lt "$end" ]; do
            realized "$pid" && break
            sleep 0.05
        done
        realized "$pid" || fail "the main window was not made while the window manager was away"
        # SECONDS counts whole seconds: two ticks on, more than one second has passed.
        local due=$((SECONDS + 2))
        while [ "$SECONDS" -lt "$due" ]; do
            sleep 0.05
        done
        "$send" remote Missing.command >/dev/null || fail "the program did not answer a message"
        kill -CONT "$wm"
    fi
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "the main window did not appear"
    wait_for_focus "$wid" || fail "the main window did not get the focus"
}

quit() {
    xdotool key --clearmodifiers ctrl+q
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "the program ended with $rc"
    pid=
}

start
wmctrl -ir "$wid" -b remove,maximized_vert,maximized_horz
wmctrl -ir "$wid" -e 0,200,150,900,650
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    read -r _ _ w h <<<"$(geometry "$wid")"
    [ "$w $h" = "900 650" ] && break
    sleep 0.05
done
[ "$w $h" = "900 650" ] || fail "the window manager did not size the window (it is ${w}x$h)"
wanted=$(geometry "$wid")
echo "set by the user: $wanted"
quit

# What a start leaves too large shows at the next: the last start has a prompt window manager.
for run in 1 2 3; do
    if [ $run = 3 ]; then start; else start busy; fi
    seen=$(wait_for_geometry "$wid" "$wanted")
    echo "start $run: $seen"
    [ "$seen" = "$wanted" ] || fail "start $run shows the window at $seen, not at $wanted"
    quit
done
exit 0
