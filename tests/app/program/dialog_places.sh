#!/usr/bin/env bash
# Dialogs open centred on the main window, wholly on the screen: Tools > Customize and Tools >
# Options, opened with real keys, and the message box that says a file handed over by a second
# start is no PDF. Escape closes each; closing the window ends the program.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    cat "$log" >&2
    exit 1
}

# Waits up to a minute until window $1 is gone.
wait_gone() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        wmctrl -l 2>/dev/null | awk '{print $1}' | grep -qx "$1" || return 0
        sleep 0.05
    done
    return 1
}

# "x y width height" of window $1 as the window manager shows it, once it stays put.
geometry() {
    local now= before=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        now=$(wmctrl -lG | awk -v w="$1" '$1 == w {print $3, $4, $5, $6}')
        [ -n "$now" ] && [ "$now" = "$before" ] && break
        before=$now
        sleep 0.05
    done
    echo "$now"
}

read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

# The id of the first window named $1 other than the main window, once it shows (empty after a
# minute or when the program ended first).
wait_for_dialog() {
    local id= end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
        id=$(wmctrl -l 2>/dev/null | awk -v n="$1" -v m="$wid" '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == n && $1 != m) {print $1; exit}}')
        [ -n "$id" ] && break
        sleep 0.05
    done
    echo "$id"
}

# Fails unless the window named $1 has its centre within 4 pixels of the main window's (or as near
# as the screen allows), as the dialog walk's window tests hold it, and lies wholly on the screen.
check_centred() {
    local name=$1 dialog
    dialog=$(wait_for_dialog "$name")
    [ -n "$dialog" ] || fail "the \"$name\" dialog did not open"
    wait_for_focus "$dialog" || fail "the \"$name\" dialog did not get the focus"
    read -r mx my mw mh <<<"$(geometry "$wid")"
    read -r dx dy dw dh <<<"$(geometry "$dialog")"
    echo "$name at $dx,$dy ${dw}x$dh; the main window at $mx,$my ${mw}x$mh"
    local cx=$((mx + mw / 2 - dw / 2)) cy=$((my + mh / 2 - dh / 2))
    cx=$((cx < 0 ? 0 : cx > sw - dw ? sw - dw : cx))
    cy=$((cy < 0 ? 0 : cy > sh - dh ? sh - dh : cy))
    [ $((dx - cx)) -le 4 ] && [ $((cx - dx)) -le 4 ] && [ $((dy - cy)) -le 4 ] && [ $((cy - dy)) -le 4 ] ||
        fail "the \"$name\" dialog is not centred on the main window (expected near $cx,$cy)"
    [ "$dx" -ge 0 ] && [ "$dy" -ge 0 ] && [ $((dx + dw)) -le "$sw" ] && [ $((dy + dh)) -le "$sh" ] ||
        fail "the \"$name\" dialog does not lie on the screen"
    xdotool key --clearmodifiers Escape
    wait_gone "$dialog" || fail "Escape did not close the \"$name\" dialog"
    wait_for_focus "$wid" || fail "the main window did not get the focus back"
}

"$prog" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
# A window smaller than the screen and away from its centre, so a dialog centred on the screen or
# put at its corner is told from one centred on its parent.
wmctrl -ir "$wid" -b remove,maximized_vert,maximized_horz
wmctrl -ir "$wid" -e 0,400,300,800,600
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    read -r mx my mw mh <<<"$(geometry "$wid")"
    [ "$mw" = 800 ] && [ "$mh" = 600 ] && break
    sleep 0.05
done

# Customize first: the toolkit treats the first dialog of a run apart.
xdotool key --clearmodifiers alt+t c
check_centred "Customize"
xdotool key --clearmodifiers alt+t o
check_centred "Options"
# The toolkit's own message box, owned by the main window.
echo "not a PDF" >"$home/bad.pdf"
# The second start is answered once its file has failed, that is after the box is closed.
"$prog" -i "$home/bad.pdf" 2>>"$log" &
second=$!
check_centred "Penvale"
wait "$second"
src=$?
[ "$src" = 2 ] || fail "the second start ended with $src, not 2 (its file failed to open)"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
exit 0
