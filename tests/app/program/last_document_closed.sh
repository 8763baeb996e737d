#!/usr/bin/env bash
# After Ctrl+W closes the last document the main window keeps the keyboard: a real Ctrl+O then
# shows the Open dialog. With the last document closed and others opened, a click on the page,
# the pages pane shown, a split into a new tab group and F1's help window (closed by Escape, the
# keyboard back in the main window) make the toolkit complain of nothing on standard error. The
# run starts from the layout an earlier run saved with its pages pane open, as a returning user's
# does.
# Every step says what it waits for, so a test that stops shows where.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")
log=$home/stderr.log
export GSETTINGS_BACKEND=memory

step() { echo "-- $*"; }

# The first page drawn on the screen ("left top width", or "none"), once it differs from $1;
# empty when it does not within a minute. Bound by the clock, not by a count: a look at the screen
# takes a while on a busy machine.
wait_for_screen_change() {
    local found= end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        found=$("${page[@]}" find)
        found=${found:-none}
        [ "$found" != "$1" ] && break
        found=
        sleep 0.1
    done
    echo "$found"
}

# Waits up to a minute until no window is named exactly $1.
wait_for_gone() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ -z "$(wmctrl -l | awk -v n="$1" '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == n) print $1}')" ] &&
            return 0
        sleep 0.05
    done
    return 1
}

complaints() { grep -E "$toolkit_warning" "$log"; }

"${page[@]}" makepdf "$home/first.pdf" 2 || exit 1
"${page[@]}" makepdf "$home/second.pdf" 3 || exit 1
"${page[@]}" makepdf "$home/third.pdf" 1 || exit 1

# Starts the program on first.pdf and waits until its page shows: sets pid, wid and first.
start_with_first() {
    "$prog" -i "$home/first.pdf" 2>>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "the main window did not appear"
    wait_for_focus "$wid" || fail "the main window did not get the focus"
    first=$(wait_for_screen_change none)
    [ -n "$first" ] || fail "the document did not open"
}

step "an earlier run opens the pages pane (F4) and saves its layout"
: >"$log"
start_with_first
xdotool key --clearmodifiers F4
[ -n "$(wait_for_screen_change "$first")" ] || fail "F4 did not show the pages pane beside the page"
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the earlier run ended with $rc"

step "start with one document"
start_with_first

step "Ctrl+W closes the last document"
xdotool key --clearmodifiers ctrl+w
# What the window shows with no document has a white run of its own, never the page's.
empty=$(wait_for_screen_change "$first")
[ -n "$empty" ] || fail "Ctrl+W did not close the document"
wait_for_focus "$wid" || fail "the main window lost the focus when its last document closed"

step "Ctrl+O shows the Open dialog"
xdotool key --clearmodifiers ctrl+o
dialog=$(wait_for_named "Open")
[ -n "$dialog" ] || fail "Ctrl+O after the last document closed showed no Open dialog: $(wmctrl -l)"
wait_for_focus "$dialog" || fail "the Open dialog did not get the focus"
xdotool key --clearmodifiers Escape
wait_for_gone "Open" || fail "Escape did not close the Open dialog"
wait_for_focus "$wid" || fail "the main window did not get the focus back from the Open dialog"

step "a second start hands over two documents"
timeout 60 "$prog" -i "$home/third.pdf" "$home/second.pdf" 2>>"$log"
[ "$?" = 0 ] || fail "the second start did not hand its files over"
shown=$(wait_for_screen_change "$empty")
[ -n "$shown" ] && [ "$shown" != none ] || fail "the documents handed over did not show"
wait_for_focus "$wid" || fail "the main window did not keep the focus"

step "click the page"
read -r left top width <<<"$shown"
xdotool mousemove --sync $((left + width / 2)) $((top + 40)) click 1

step "F4 shows the pages pane beside the page, and a click on the page"
xdotool key --clearmodifiers F4
beside=$(wait_for_screen_change "$shown")
[ -n "$beside" ] && [ "$beside" != none ] || fail "F4 did not show the pages pane beside the page"
read -r left top width <<<"$beside"
xdotool mousemove --sync $((left + width / 2)) $((top + 40)) click 1

step "Ctrl+Shift+L (Window > New Vertical Tab Group) splits the documents"
xdotool key --clearmodifiers ctrl+shift+l
split=$(wait_for_screen_change "$beside")
[ -n "$split" ] && [ "$split" != none ] || fail "New Vertical Tab Group did not split the documents"
wait_for_focus "$wid" || fail "the main window did not keep the focus after the split"

step "F1 shows the help, Escape closes it"
xdotool key --clearmodifiers F1
help=$(wait_for_help)
[ -n "$help" ] || fail "F1 showed no help window: $(wmctrl -l)"
wait_for_focus "$help" || fail "the help window did not get the focus"
xdotool key --clearmodifiers Escape
wait_for_focus "$wid" || fail "the main window did not get the focus back from the help window"
# The click is over once the program answers: the window manager's close reaches it after it.
step "close the main window"
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
found=$(complaints)
[ -z "$found" ] || fail "the toolkit complained on these paths:
$found"
step "done"
exit 0
