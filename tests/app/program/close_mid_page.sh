#!/usr/bin/env bash
# SIGTERM while a page is still being drawn, a page that takes hours to draw (forms nested ten
# deep, each drawing the next ten times): the close does not wait for the page. The program ends
# with 0, its settings folded into registry.db (no -wal file beside it) and its tracer block gone.
set -u
prog=$(realpath "$1")
here=$(dirname "$0")
support=$here/../../support
. "$support/program_env.sh"
log=$home/stderr.log

python3 "$support/screen_page.py" makeheavy "$home/heavy.pdf" || exit 1

# Processor time in clock ticks of the program's render threads, each on a line.
render_ticks() {
    local task
    for task in /proc/"$1"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = render ] || continue
        # utime and stime, after the name in parentheses
        sed 's/^.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}'
    done
}

"$prog" -i "$home/heavy.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
# The page is being drawn: a render thread has been at it for a second of processor time.
ticks=$(getconf CLK_TCK)
end=$((SECONDS + wait_limit))
drawing=
while [ "$SECONDS" -lt "$end" ]; do
    drawing=$(render_ticks "$pid" | awk -v t="$ticks" '$1 >= t' | head -n 1)
    [ -n "$drawing" ] && break
    sleep 0.1
done
[ -n "$drawing" ] || fail "no render thread went to work on the page"

kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after SIGTERM while the page was drawn"
registry=$XDG_CONFIG_HOME/Velbrook/registry.db
[ -s "$registry" ] || fail "no registry.db was written"
[ -e "$registry-wal" ] && fail "registry.db-wal was left beside registry.db ($(stat -c %s "$registry-wal") bytes)"
[ -e "/dev/shm/TarvoTracerSharedMemory$pid" ] && fail "the tracer block stayed after SIGTERM"
exit 0
