# Sourced by the tests that start the program itself: gives the run a home, settings, runtime
# and machine folders of its own, removed when the test ends, and helpers to watch the program.
# Makes the programs started from now on use the folders of a user whose home is $1.
use_user_folders() {
    export HOME=$1 XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data XDG_CACHE_HOME=$1/cache
    export XDG_RUNTIME_DIR=$1/run TMPDIR=$1/tmp VELBROOK_MACHINE_DIR=$1/machine
    mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
home=$(mktemp -d)
use_user_folders "$home"

# A critical or warning the toolkit prints in a program the test started (GTK, GDK, GLib, Pango:
# "(penvale:123): Gtk-CRITICAL **: ...") fails the test when it ends, naming the line. The programs'
# standard error is read wherever the script sent it inside $home, and the script's own standard
# error, which programs started without a redirection share, is kept there too as it goes by.
toolkit_warning='^(\*\* )?\([^:()]*:[0-9]+\): ([A-Za-z][A-Za-z0-9_-]*-)?(CRITICAL|WARNING) \*\*'
# The X server's and the window manager's logs are not kept here; these tools share the stream.
outside_program='\((openbox|xdotool|wmctrl|Xvfb|python3?):'
exec {program_env_stderr}>&2
mkfifo "$home/.stderr.pipe"
tee -a "$home/.test-stderr" <"$home/.stderr.pipe" >&"$program_env_stderr" &
program_env_tee=$!
# Out of the job table, so a script's bare `wait` does not wait for it.
disown "$program_env_tee"
exec 2>"$home/.stderr.pipe"

# Every wait of these scripts is a deadline in seconds, generous for a loaded machine, and ends as
# soon as its condition holds: `local end=$((SECONDS + wait_limit))` and
# `while [ "$SECONDS" -lt "$end" ]`. The short sleep inside such a loop is the time between two
# looks, never the proof that something happened or did not (scripts/check_test_waits).
wait_limit=60

# Runs at the end of every script: a script that needs more done first defines at_exit.
program_env_end() {
    local status=$? found
    [ "$(type -t at_exit)" = function ] && at_exit
    exec 2>&"$program_env_stderr"
    # tee ends once no program holds the stream; one left running keeps it open.
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        kill -0 "$program_env_tee" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$home/.stderr.pipe"
    found=$(cd "$home" && grep -ran -D skip -E "$toolkit_warning" . | sed "s,^\./,," | grep -v -E "^[^:]*:[0-9]+:(\\*\\* )?$outside_program")
    rm -rf "$home"
    if [ -n "$found" ]; then
        echo "the toolkit complained of what the program gave it (file:line: message):" >&2
        echo "$found" >&2
        exit 1
    fi
    exit "$status"
}
trap program_env_end EXIT

# Ends the test with a message, after killing the program started as $pid and showing what it
# wrote to $log, where a script sets them. Scripts that need more define their own.
fail() {
    echo "$*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -n "${log:-}" ] && cat "$log" >&2
    exit 1
}

# The window manager's id of the first window of process $1, once it shows (empty after $2 s,
# default a minute, or when the process ended first).
wait_for_window() {
    local pid=$1 wid=
    local end=$((SECONDS + ${2:-$wait_limit}))
    while [ "$SECONDS" -lt "$end" ]; do
        wid=$(wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p {print $1; exit}')
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "$wid"
}

# Waits up to a minute until window $1 (a window manager's id) has the keyboard focus, as the window
# manager gives it to a new window; fails when it does not get it.
wait_for_focus() {
    local wid=$1
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$((wid))" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to $2 s (default a minute) for process $1, a child of this shell, to end and sets rc to
# its exit code; kills it and sets rc to "running" when it does not end.
wait_for_exit() {
    local pid=$1
    local end=$((SECONDS + ${2:-$wait_limit}))
    while [ "$SECONDS" -lt "$end" ]; do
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

# Waits up to a minute for process $1, sent a close signal, to end, and sets rc as wait_for_exit
# does. The close is ended early only when it stops making progress, a fault the test reports: the
# program's line on its standard error (the file $2) is repeated then.
wait_for_signal_close() {
    wait_for_exit "$1"
    if [ "$rc" != 0 ] && grep -q "stopped making progress" "$2" 2>/dev/null; then
        echo "the close stopped making progress and was ended (exit $rc)" >&2
    fi
}

# The first PDF page drawn on the screen as "left top width" (screen_page.py find), once it
# differs from $1; empty when none shows within a minute.
find_page() {
    local found=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        found=$(python3 "$(dirname "${BASH_SOURCE[0]}")/screen_page.py" find)
        [ -n "$found" ] && [ "$found" != "${1:-}" ] && break
        sleep 0.1
    done
    echo "$found"
}

# The id of the first window named exactly $1 (empty after a minute).
wait_for_named() {
    local wid=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        wid=$(wmctrl -l 2>/dev/null | awk -v n="$1" '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == n) {print $1; exit}}')
        [ -n "$wid" ] && break
        sleep 0.05
    done
    echo "$wid"
}

# The id of the help window, once it shows (empty after a minute).
wait_for_help() {
    local help=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        help=$(wmctrl -l | awk '/ Help: /{print $1; exit}')
        [ -n "$help" ] && break
        sleep 0.05
    done
    echo "$help"
}

# Waits up to a minute for window $1 to become the active window; fails (1) when it does not.
wait_until_active() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ] && return 0
        sleep 0.05
    done
    return 1
}

# How many windows the program $pid shows.
windows() { wmctrl -lp | awk -v p="$pid" '$3 == p' | wc -l; }
# Waits up to a minute until the program $pid shows $1 windows.
wait_for_windows() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(windows)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Tab puts the focus on the active box's label, which selects its text ($read_selection reads it);
# fails naming $2 when the text does not hold $1 (with $3 "line": as a whole line of its own).
expect_box_text() {
    local seen= match=-qF
    [ "${3:-}" = line ] && match=-qxF
    xdotool key --clearmodifiers Tab
    local end=$((SECONDS + wait_limit)) again=$((SECONDS + 2))
    while [ "$SECONDS" -lt "$end" ]; do
        seen=$("$read_selection")
        grep "$match" -- "$1" <<<"$seen" && return 0
        # A Tab that came before the box had the focus went elsewhere: the next one reaches it.
        if [ -z "$seen" ] && [ "$SECONDS" -ge "$again" ]; then
            xdotool key --clearmodifiers Tab
            again=$((SECONDS + 2))
        fi
        sleep 0.05
    done
    fail "$2: the box does not say \"$1\" but \"$seen\""
}

# Makes the UTF-8 locale $1 (ru_RU) usable for the programs started from now on; the machine may
# lack it, and it is built into a folder of the test's own then. Ends the test as skipped (77)
# when it cannot be.
provide_locale() {
    if locale -a | grep -qix "$1.utf-\?8"; then
        :
    elif mkdir -p "$home/locale" && localedef -i "$1" -f UTF-8 "$home/locale/$1.UTF-8" >/dev/null 2>&1; then
        export LOCPATH=$home/locale
    else
        echo "localedef cannot make $1.UTF-8 here" >&2
        exit 77
    fi
}

# Waits up to a minute until a running program answers a second start's probe ($send probe).
wait_for_probe() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$("$send" probe 2>/dev/null)" = 1347831092 ] && return 0
        sleep 0.05
    done
    return 1
}

# What start_showing_document starts the program through. A test that sends it SIGINT or SIGHUP
# as a terminal would sets `env --default-signal`: a job a script puts in the background starts
# with SIGINT ignored (and one under nohup with SIGHUP), and the program keeps ignoring those.
launch_with=()
# Starts the program with the arguments given (its standard error to $log) and waits until it
# shows its document and answers a second start ($send probe); sets pid and wid.
start_showing_document() {
    "${launch_with[@]}" "$prog" "$@" 2>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "the main window did not appear"
    [ -n "$(find_page)" ] || fail "the first document did not show"
    wait_for_probe || fail "the program did not answer the probe"
}
