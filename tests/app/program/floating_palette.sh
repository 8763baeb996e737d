#!/usr/bin/env bash
# A palette floated by the user stays above the main window: Window > Floating takes the Create
# PDF palette out of the main window; every later start brings its tool window back above the
# main window, also after the main window is raised or activated, and View > Palettes shows it
# again, in front, after it was closed. Ctrl+Q pressed in the palette's window ends the program,
# as in the main window.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log
palette="Create PDF"

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    cat "$log" >&2
    exit 1
}

# The window manager's stacking order, bottom first, once it stays the same for a moment.
stacking() {
    local now= before=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        now=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
        [ -n "$now" ] && [ "$now" = "$before" ] && break
        before=$now
        sleep 0.1
    done
    echo "$now"
}

# Fails unless window $1 lies above window $2; $3 says when.
check_above() {
    local order upper=-1 lower=-1 i=0 w
    order=$(stacking)
    for w in $order; do
        [ "$((w))" = "$(($1))" ] && upper=$i
        [ "$((w))" = "$(($2))" ] && lower=$i
        i=$((i + 1))
    done
    echo "$3: stacking $order"
    [ "$upper" -ge 0 ] && [ "$lower" -ge 0 ] || fail "$3: the windows are not both managed ($order)"
    [ "$upper" -gt "$lower" ] || fail "$3: the palette's window lies under the main window"
}

# Starts the program and sets pid and wid, the main window's id.
start() {
    "$prog" 2>>"$log" &
    pid=$!
    wid=$(wait_for_named "Penvale")
    [ -n "$wid" ] || fail "the main window did not appear"
}

quit() {
    wmctrl -ic "$wid"
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "the program ended with $rc"
}

start
wait_for_focus "$wid" || fail "the main window did not get the focus"
# A click on the palette makes it the active window; Window > Floating floats it.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + WIDTH - 120)) $((Y + HEIGHT / 2)) click 1
xdotool key --clearmodifiers alt+w f
tool=$(wait_for_named "$palette")
[ -n "$tool" ] || fail "Window > Floating did not float the palette"
check_above "$tool" "$wid" "floated"
quit

for run in 1 2 3 4; do
    start
    tool=$(wait_for_named "$palette")
    [ -n "$tool" ] || fail "start $run: the floating palette did not come back"
    wait_for_focus "$wid" || fail "start $run: the main window did not get the focus"
    check_above "$tool" "$wid" "start $run"
    # Raised and activated as the user's desktop does it.
    wmctrl -ia "$wid"
    wait_until_active "$wid" || fail "start $run: the main window did not become active"
    check_above "$tool" "$wid" "start $run, main window activated"
    xdotool windowraise "$wid"
    check_above "$tool" "$wid" "start $run, main window raised"
    [ "$run" = 4 ] || quit
done

# Closed by its close box, View > Palettes > Create PDF brings it back in front.
wmctrl -ic "$tool"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wmctrl -l | awk '{print $1}' | grep -qx "$tool" || break
    sleep 0.05
done
wait_for_focus "$wid" || fail "the main window did not get the focus back"
xdotool key --clearmodifiers alt+v p Return
tool=$(wait_for_named "$palette")
[ -n "$tool" ] || fail "View > Palettes did not show the palette again"
wait_for_focus "$tool" || fail "View > Palettes did not bring the palette's window forward"
check_above "$tool" "$wid" "shown from View > Palettes"
xdotool key --clearmodifiers ctrl+q
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "Ctrl+Q in the palette's window: the program ended with $rc"
exit 0
