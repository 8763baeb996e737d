#!/usr/bin/env bash
# Every start of a long document shows its window, and a close signal as soon as it shows ends the
# program cleanly, on a machine whose every core is busy: $2 starts (default 50), each by a new
# user, each `-i` of a 500-page PDF, each SIGTERM once the main window shows. Every one ends with
# 0 (no crash, no close cut short) and leaves its workspace.xml written and well-formed. What
# the program's threads read while its start-up goes on (the environment) shows here as crashes.
set -u
prog=$(realpath "$1")
starts=${2:-50}
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

pdf=$home/long.pdf
python3 "$support/screen_page.py" makepdf "$pdf" 500 || fail "no test document"

# A busy loop on every core, for the whole run.
burners=()
for _ in $(seq 1 "$(nproc)"); do
    (while :; do :; done) &
    burners+=($!)
done
at_exit() {
    kill "${burners[@]}" 2>/dev/null
    wait "${burners[@]}" 2>/dev/null
}

# Waits up to 60 s for the first window of process $1; empty when none showed.
window_of() {
    local wid=
    for _ in $(seq 1 1200); do
        wid=$(wmctrl -lp 2>/dev/null | awk -v p="$1" '$3 == p {print $1; exit}')
        [ -n "$wid" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    echo "$wid"
}

# Waits up to 60 s for process $1 to end; rc is its exit code, or "running".
end_of() {
    for _ in $(seq 1 1200); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -9 "$1"
        wait "$1" 2>/dev/null
        rc=running
        return
    fi
    wait "$1"
    rc=$?
}

for n in $(seq 1 "$starts"); do
    user=$home/user$n
    use_user_folders "$user"
    log=$user/stderr.log
    "$prog" -i "$pdf" 2>"$log" &
    pid=$!
    wid=$(window_of "$pid")
    if [ -z "$wid" ]; then
        end_of "$pid"
        fail "start $n of $starts showed no window and ended with $rc"
    fi
    kill -TERM "$pid"
    end_of "$pid"
    [ "$rc" = 0 ] || fail "start $n of $starts: the close ended with $rc"
    pid=
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
        "$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml" 2>/dev/null ||
        fail "start $n of $starts: workspace.xml was not written well-formed"
    rm -rf "$user"
done
echo "$starts starts under load: every window shown, every close ended with 0"
exit 0
