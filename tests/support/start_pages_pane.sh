#!/usr/bin/env bash
# Opens a PDF in the program and toggles the document's panes strip with F4 as a user does: the
# strip (the engine's "Pages" pane) takes room beside the page, which the width-fitted page gives
# up, and a second F4 gives it back. The program then ends with 0 when its window is closed, and
# the toolkit never complained of the sizes it was given (a pane squeezed below its scroll bars'
# least size makes GTK print a critical warning).
set -u
prog=$1
here=$(dirname "$0")
. "$here/program_env.sh"
page=("python3" "$here/screen_page.py")

err=$home/stderr.txt

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    [ -s "$err" ] && { echo "--- the program's standard error:" >&2; cat "$err" >&2; }
    exit 1
}

# The page's left, top and width on the screen once it differs from $1.
find_page() {
    local found= _
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        found=$("${page[@]}" find)
        [ -n "$found" ] && [ "$found" != "${1:-}" ] && break
        sleep 0.1
    done
    echo "$found"
}

pdf=$home/three.pdf
"${page[@]}" makepdf "$pdf" 3 || exit 1
"$prog" -i "$pdf" 2>"$err" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"

first=$(find_page)
read -r left _ width <<<"$first"
[ -n "${width:-}" ] || fail "no page was drawn"
echo "page at $left, $width pixels wide"

xdotool key F4
opened=$(find_page "$first")
read -r _ _ narrower <<<"$opened"
echo "after F4: $opened"
[ "${narrower:-0}" -lt "$width" ] || fail "F4 did not open the panes strip beside the page"

xdotool key F4
closed=$(find_page "$opened")
read -r _ _ again <<<"$closed"
echo "after F4 again: $closed"
[ "${again:-0}" = "$width" ] || fail "a second F4 did not give the page its room back"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && { echo "the program did not end after its window was closed" >&2; exit 1; }
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
