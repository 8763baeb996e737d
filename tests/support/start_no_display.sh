#!/usr/bin/env bash
# Without a display the program cannot open its window: it must say so on standard error and
# end with 1, not report success for a script that never ran.
set -u
prog=$1
. "$(dirname "$0")/program_env.sh"
unset DISPLAY WAYLAND_DISPLAY
printf '<< >> Exit\n' >"$home/exit.pvs"
"$prog" -i "$home/exit.pvs" -f script 2>"$home/stderr" &
wait_for_exit $!
failed=0
if [ "$rc" != 1 ]; then
    echo "ended with $rc, expected 1" >&2
    failed=1
fi
if ! grep -q "cannot start: no window can be opened" "$home/stderr"; then
    echo "no clear message on standard error:" >&2
    cat "$home/stderr" >&2
    failed=1
fi
exit $failed
