#!/usr/bin/env bash
# Types Ctrl+Q into the program's main window as a user does, through the X server, and checks
# that the program ends with 0.
set -u
prog=$1
. "$(dirname "$0")/program_env.sh"

"$prog" &
pid=$!
wid=$(wait_for_window "$pid")
if [ -z "$wid" ]; then
    echo "the main window did not appear" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
# The window manager gives a new window the focus; the user types once it has it.
if ! wait_for_focus "$wid"; then
    echo "the main window did not get the focus" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
xdotool key --clearmodifiers ctrl+q
wait_for_exit "$pid"
if [ "$rc" = running ]; then
    echo "Ctrl+Q did not end the program" >&2
    exit 1
fi
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
