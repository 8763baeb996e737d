# Sourced by the tests that start the program itself: gives the run a home, settings, runtime
# and machine folders of its own, removed when the test ends, and helpers to watch the program.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run TMPDIR=$home/tmp VELBROOK_MACHINE_DIR=$home/machine
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Ends the test with a message, after killing the program started as $pid and showing what it
# wrote to $log, where a script sets them. Scripts that need more define their own.
fail() {
    echo "$*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -n "${log:-}" ] && cat "$log" >&2
    exit 1
}

# The window manager's id of the first window of process $1, once it shows (empty after 30 s or
# when the process ended first).
wait_for_window() {
    local pid=$1 wid=
    for _ in $(seq 1 600); do
        wid=$(wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p {print $1; exit}')
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "$wid"
}

# Waits up to 30 s until window $1 (a window manager's id) has the keyboard focus, as the window
# manager gives it to a new window; fails when it does not get it.
wait_for_focus() {
    local wid=$1
    for _ in $(seq 1 600); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$((wid))" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to 30 s for process $1, a child of this shell, to end and sets rc to its exit code;
# kills it and sets rc to "running" when it does not end.
wait_for_exit() {
    local pid=$1
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        wait "$pid" 2>/dev/null
        rc=running
        return
    fi
    wait "$pid"
    rc=$?
}

# The first PDF page drawn on the screen as "left top width" (screen_page.py find), once it
# differs from $1; empty when none shows within 10 s.
find_page() {
    local found= _
    for _ in $(seq 1 100); do
        found=$(python3 "$(dirname "${BASH_SOURCE[0]}")/screen_page.py" find)
        [ -n "$found" ] && [ "$found" != "${1:-}" ] && break
        sleep 0.1
    done
    echo "$found"
}

# The id of the first window named exactly $1 (empty after 30 s).
wait_for_named() {
    local wid=
    for _ in $(seq 1 600); do
        wid=$(wmctrl -l 2>/dev/null | awk -v n="$1" '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == n) {print $1; exit}}')
        [ -n "$wid" ] && break
        sleep 0.05
    done
    echo "$wid"
}

# Waits up to 10 s for window $1 to become the active window.
wait_until_active() {
    for _ in $(seq 1 200); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ] && break
        sleep 0.05
    done
}
