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

for n in $(seq 1 "$starts"); do
    user=$home/user$n
    use_user_folders "$user"
    log=$user/stderr.log
    "$prog" -i "$pdf" 2>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid" 60)
    if [ -z "$wid" ]; then
        wait_for_exit "$pid" 60
        fail "start $n of $starts showed no window and ended with $rc"
    fi
    kill -TERM "$pid"
    wait_for_exit "$pid" 60
    [ "$rc" = 0 ] || fail "start $n of $starts: the close ended with $rc"
    pid=
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
        "$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml" 2>/dev/null ||
        fail "start $n of $starts: workspace.xml was not written well-formed"
    rm -rf "$user"
done
echo "$starts starts under load: every window shown, every close ended with 0"
exit 0
