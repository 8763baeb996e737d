#!/usr/bin/env bash
# A close signal ends a start with 0 and an empty standard error where the accessibility bridge is
# on, as on a desktop, and finds no session bus (it then asks libdbus to find one, which fails):
# SIGTERM 0.5 s in (signal_start) and once the window shows. In the sanitizer build the leak check
# runs at that exit: its suppressions must cover what the bridge leaves behind in the libraries.
set -u
prog=$(realpath "$1")
signal_start=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
# The tests' X server leaves the bridge off.
unset NO_AT_BRIDGE GTK_A11Y DBUS_SESSION_BUS_ADDRESS

for moment in 0.5 shown; do
    err=$home/$moment.err
    if [ "$moment" = shown ]; then
        "$prog" 2>"$err" &
        pid=$!
        [ -n "$(wait_for_window "$pid")" ] || fail "SIGTERM once shown: no window: $(cat "$err")"
        kill -TERM "$pid"
        wait_for_signal_close "$pid" "$err"
        pid=
    else
        "$signal_start" "$moment" "$prog" 2>"$err"
        rc=$?
    fi
    [ "$rc" = 0 ] || fail "SIGTERM at $moment: ended with $rc: $(cat "$err")"
    [ ! -s "$err" ] || fail "SIGTERM at $moment: standard error: $(cat "$err")"
done
exit 0
