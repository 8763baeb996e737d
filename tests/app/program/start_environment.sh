#!/usr/bin/env bash
# No thread reads the environment while the start changes it: every environment write of a real
# start (the program's and the toolkit's, noted by the preloaded library $2) comes before the text
# library's font thread starts, for a start from a launcher (with its start-up id, whose window's
# group then carries that id) and for one that asks GLib for the locale's file name encoding. Each start
# shows its document, and a close signal ends it with 0.
set -u
prog=$(realpath "$1")
shim=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log
pdf=$home/three.pdf
python3 "$support/screen_page.py" makepdf "$pdf" 3 || fail "no test document"

font_thread='[pango] FcInit'
id=penvale-test-launch_TIME4242
# A sanitizer's runtime must come first among the preloaded libraries.
preload=$shim
runtime=$(ldd "$prog" | awk '/lib[at]san\.so/ {print $3; exit}')
[ -n "$runtime" ] && preload="$runtime $shim"
for case in launcher locale_names; do
    writes=$home/$case.writes
    settings=(-u G_FILENAME_ENCODING -u GDK_BACKEND -u DESKTOP_STARTUP_ID)
    [ "$case" = launcher ] && settings+=(DESKTOP_STARTUP_ID=$id)
    [ "$case" = locale_names ] && settings+=(G_FILENAME_ENCODING=@locale)
    env "${settings[@]}" LD_PRELOAD="$preload" ENVIRONMENT_WRITES_LOG="$writes" "$prog" -i "$pdf" 2>>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "$case: the main window did not appear"
    [ -n "$(find_page)" ] || fail "$case: the document did not show"
    if [ "$case" = launcher ]; then
        leader=$(xprop -id "$wid" WM_CLIENT_LEADER | awk '{print $NF}')
        seen=$(xprop -id "$leader" _NET_STARTUP_ID 2>/dev/null)
        [ "$seen" = "_NET_STARTUP_ID(UTF8_STRING) = \"$id\"" ] ||
            fail "$case: the window's group does not carry the launcher's id: $seen"
    fi
    kill -TERM "$pid"
    wait_for_signal_close "$pid" "$log"
    [ "$rc" = 0 ] || fail "$case: the program ended with $rc"
    # The program's own lines, whole run, close included.
    lines=$(awk -v p="$pid" '$1 == p {sub(/^[^ ]+ /, ""); print}' "$writes" 2>/dev/null)
    pid=
    if ! grep -qxF "thread $font_thread" <<<"$lines"; then
        echo "the text library started no font thread here" >&2
        exit 77
    fi
    late=$(awk -v t="thread $font_thread" '$0 == t {started = 1} started && $1 != "thread"' <<<"$lines")
    [ -z "$late" ] || fail "$case: the environment was written after the font thread started: $late"
done
exit 0
