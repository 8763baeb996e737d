#!/usr/bin/env bash
# kill -TERM closes the program as its close box does: a palette the user floated and moved is
# where it was left at the next start, the tracer's shared-memory block is gone, and the program
# ends with 0; SIGINT and SIGHUP the same. A modal dialog open does not hold the close up
# (signal_close_boxes.sh). Blocks that killed runs left behind are removed at the next start.
set -u
prog=$1
here=$(dirname "$0")
. "$here/program_env.sh"
log=$home/stderr.log

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    cat "$log" >&2
    exit 1
}
# The id and place ("wid x y") of the first window of process $1 other than $2, or of the one
# titled $3.
other_window() {
    wmctrl -lpG 2>/dev/null | awk -v p="$1" -v w="$2" -v n="${3:-}" '{t=$0; for (i = 0; i < 8; ++i) sub(/^[^ ]+ +/, "", t)}
        $3 == p && $1 != w && (n == "" || t == n) {print $1, $4, $5; exit}'
}
title_of() {
    wmctrl -l | awk -v w="$1" '$1 == w {t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); print t}'
}

# A block a killed run left behind.
"$prog" 2>>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
[ -e "/dev/shm/TarvoTracerSharedMemory$pid" ] || fail "the running program has no tracer block"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
stale=$pid
# Any program of the suite that this user starts removes such blocks, so another test's may have
# taken it already: then one as the killed run left it stands in for it.
[ -e "/dev/shm/TarvoTracerSharedMemory$stale" ] || head -c 1056 /dev/zero >"/dev/shm/TarvoTracerSharedMemory$stale"

"$prog" 2>>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
[ -e "/dev/shm/TarvoTracerSharedMemory$stale" ] && fail "the block of the killed run was not removed"
wait_for_focus "$wid" || fail "the main window did not get the focus"

# A palette of the tool pane floated (Window > Floating) and moved.
read -r _ _ _ fx fy fw fh _ <<<"$(wmctrl -lpG | awk -v w="$wid" '$1 == w')"
palette=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    xdotool mousemove $((fx + fw * 86 / 100)) $((fy + fh / 2)) click 1
    sleep 0.2
    xdotool key --clearmodifiers alt+w f
    retry=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$retry" ]; do
        palette=$(other_window "$pid" "$wid")
        [ -n "$palette" ] && break 2
        sleep 0.1
    done
done
[ -n "$palette" ] || fail "no palette floated: $(wmctrl -lpG)"
read -r pwid _ _ <<<"$palette"
title=$(title_of "$pwid")
# Floated from its menu, the palette keeps the mouse until the next click.
xdotool click 1
# Up and to the left, staying on the screen (a palette placed off it would be brought back).
wmctrl -ir "$pwid" -e 0,137,60,-1,-1
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    read -r _ px py <<<"$(other_window "$pid" "$wid")"
    [ "${px:-}" = 137 ] && break
    sleep 0.05
done
read -r _ px py <<<"$(other_window "$pid" "$wid")"

kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after SIGTERM"
[ -e "/dev/shm/TarvoTracerSharedMemory$pid" ] && fail "the tracer block stayed after SIGTERM"

"$prog" 2>>"$log" &
pid=$!
[ -n "$(wait_for_window "$pid")" ] || fail "the program's windows did not appear again"
again=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    again=$(other_window "$pid" "" "$title")
    [ -n "$again" ] && break
    sleep 0.1
done
read -r pwid ax ay <<<"$again"
# The palette may show before the main window.
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wid=$(other_window "$pid" "$pwid")
    wid=${wid%% *}
    [ -n "$wid" ] && break
    sleep 0.1
done
[ "${ax:-}" = "$px" ] && [ "${ay:-}" = "$py" ] ||
    fail "the floated palette \"$title\" came back at ${ax:-?},${ay:-?}, not at $px,$py: $(wmctrl -lpG)"

kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after the second SIGTERM run"

# SIGINT (Ctrl+C in its terminal) and SIGHUP (the terminal gone) close it the same way: the
# layout is written and the block removed. Started as from a terminal (env --default-signal): a
# job in this script's background would start with SIGINT ignored, and keep ignoring it.
workspace=$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml
for sig in INT HUP; do
    rm -f "$workspace"
    env --default-signal "$prog" 2>>"$log" &
    pid=$!
    [ -n "$(wait_for_window "$pid")" ] || fail "the main window did not appear before SIG$sig"
    kill -"$sig" "$pid"
    wait_for_signal_close "$pid" "$log"
    [ "$rc" = 0 ] || fail "the program ended with $rc after SIG$sig"
    [ -e "/dev/shm/TarvoTracerSharedMemory$pid" ] && fail "the tracer block stayed after SIG$sig"
    [ -s "$workspace" ] || fail "the layout was not saved on SIG$sig"
done
exit 0
