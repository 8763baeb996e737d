#!/usr/bin/env bash
# Starts the program, waits for its main window, closes it as a user would and checks that
# the program ends with 0.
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
wmctrl -ic "$wid"
wait_for_exit "$pid"
if [ "$rc" = running ]; then
    echo "the program did not end after its window was closed" >&2
    exit 1
fi
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
