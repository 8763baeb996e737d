#!/usr/bin/env bash
# A first start (no workspace saved yet) shows the main window maximised; taken out of the
# maximised state, the window lies wholly inside the screen's work area, centred on it. A
# workspace that is not well-formed counts as none, and a notice says so. Ctrl+Q then ends the
# program with 0.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

# Whether window $1 is maximised both ways.
maximized() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

# "left top width height" of window $1's frame, the window manager's border included.
frame() {
    local x y w h extents l r t b
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
    w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r l r t b <<<"${extents:-0 0 0 0}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# The frame of window $1 once ten looks in a row agree (empty after a minute).
settled_frame() {
    local now= before= same=0
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        now=$(frame "$1")
        if [ "$now" = "$before" ]; then
            same=$((same + 1))
            [ $same -ge 10 ] && { echo "$now"; return; }
        else
            same=0
        fi
        before=$now
        sleep 0.05
    done
}

# One start: maximised at first, then inside the work area and centred on it once restored.
check_start() {
    "$prog" 2>>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "$1: the main window did not appear"
    if [ "${2:-}" = notice ]; then
        # The user is told once what was put aside, in a window of its own: it is answered first.
        local notice=
        local end=$((SECONDS + wait_limit))
        while [ "$SECONDS" -lt "$end" ]; do
            notice=$(wmctrl -lp 2>/dev/null | awk -v p="$pid" -v m="$wid" '$3 == p && $1 != m {print $1; exit}')
            [ -n "$notice" ] && break
            sleep 0.05
        done
        [ -n "$notice" ] || fail "$1: no notice said the workspace was put aside"
        wmctrl -ia "$notice"
        wait_until_active "$notice" || fail "$1: the notice did not become active"
        xdotool key --clearmodifiers Return
    fi
    wait_for_focus "$wid" || fail "$1: the main window did not get the focus"
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        maximized "$wid" && break
        sleep 0.05
    done
    maximized "$wid" || fail "$1: the main window is not maximised"

    wmctrl -ir "$wid" -b remove,maximized_vert,maximized_horz
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        maximized "$wid" || break
        sleep 0.05
    done
    maximized "$wid" && fail "$1: the main window stayed maximised"
    local seen wx wy ww wh fx fy fw fh
    seen=$(settled_frame "$wid")
    [ -n "$seen" ] || fail "$1: the main window's frame did not settle"
    # The work area the window manager announces (the first desktop's).
    read -r wx wy ww wh <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-4)"
    read -r fx fy fw fh <<<"$seen"
    echo "$1: frame $seen in the work area $wx $wy $ww $wh"
    [ "$fx" -ge "$wx" ] && [ "$fy" -ge "$wy" ] && [ $((fx + fw)) -le $((wx + ww)) ] &&
        [ $((fy + fh)) -le $((wy + wh)) ] || fail "$1: the frame $seen leaves the work area"
    # Twice the distance between the centres, in pixels. On a first start the toolkit learns the
    # window manager's border and title bar only once the window shows, and the frame grows by
    # them after it was placed: its centre may be off by up to half of them (and 2 pixels).
    local dx=$((2 * fx + fw - 2 * wx - ww)) dy=$((2 * fy + fh - 2 * wy - wh)) l r t b
    read -r l r t b <<<"$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
    [ "${dx#-}" -le $((l + r + 4)) ] && [ "${dy#-}" -le $((t + b + 4)) ] ||
        fail "$1: the frame $seen is not centred on the work area (off by $((dx / 2)), $((dy / 2)))"

    xdotool key --clearmodifiers ctrl+q
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "$1: the program ended with $rc"
    pid=
}

check_start "first start"
# The start wrote the workspace; one that is not well-formed is put aside as if there were none.
workspace=$(find "$home" -name workspace.xml | head -n1)
[ -n "$workspace" ] || fail "the first start saved no workspace"
echo "<workspace" >"$workspace"
check_start "start after a broken workspace" notice
exit 0
