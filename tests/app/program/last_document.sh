#!/usr/bin/env bash
# After Ctrl+W closes the last document the main window keeps the keyboard: a real Ctrl+O shows
# the Open dialog at once. Then another document opens after the last one closed, the page is
# clicked, the document goes into a new tab group (Window > New Horizontal Tab Group) and F1 shows
# help: the toolkit complains of nothing on the way (program_env.sh fails the test on any GTK,
# GDK or GLib critical or warning the program prints).
set -u
prog=$(realpath "$1")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

windows() { wmctrl -lp | awk -v p="$pid" '$3 == p' | wc -l; }
wait_for_windows() {
    for _ in $(seq 1 600); do
        [ "$(windows)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
# Waits until no page shows on the screen.
wait_for_no_page() {
    for _ in $(seq 1 200); do
        [ -z "$(python3 "$support/screen_page.py" find)" ] && return 0
        sleep 0.05
    done
    return 1
}

python3 "$support/screen_page.py" makepdf "$home/good.pdf" 1 || exit 1
python3 "$support/screen_page.py" makepdf "$home/other.pdf" 2 || exit 1
python3 "$support/screen_page.py" makepdf "$home/more.pdf" 1 || exit 1
"$prog" -i "$home/good.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
[ -n "$(find_page)" ] || fail "the document did not show"

# Ctrl+W closes the last document; Ctrl+O right after it opens the Open dialog.
xdotool key --clearmodifiers ctrl+w
wait_for_no_page || fail "Ctrl+W did not close the document"
xdotool key --clearmodifiers ctrl+o
wait_for_windows 2 || fail "after the last document closed, Ctrl+O did not show the Open dialog"
xdotool key --clearmodifiers Escape
wait_for_windows 1 || fail "the Open dialog did not close on Escape"

# Another document after the last one closed, its page clicked.
"$prog" -i "$home/other.pdf" || fail "the next document did not open"
read -r left top width _ <<<"$(find_page)"
[ -n "${width:-}" ] || fail "the next document did not show"
for _ in 1 2 3; do
    xdotool mousemove $((left + width / 2)) $((top + 40)) click 1
done
# A second document, moved into a new tab group below the first (Window > New Horizontal Tab
# Group), which leaves the first group's page in sight.
"$prog" -i "$home/more.pdf" || fail "the third document did not open"
wait_until_active "$wid"
xdotool key --clearmodifiers alt+w z
xdotool mousemove $((left + width / 2)) $((top + 40)) click 1
# F1: the help window, closed again.
wait_until_active "$wid"
xdotool key --clearmodifiers F1
wait_for_windows 2 || fail "F1 did not show help"
help=$(wmctrl -lp | awk -v p="$pid" -v w="$wid" '$3 == p && $1 != w {print $1; exit}')
wmctrl -ic "$help"
wait_for_windows 1 || fail "the help window did not close"
wait_until_active "$wid"
xdotool key --clearmodifiers ctrl+q
wait_for_exit "$pid"
# Two documents unchanged: nothing to ask.
[ "$rc" = 0 ] || fail "the program ended with $rc"
exit 0
