#!/usr/bin/env bash
# The main window carries the program's icon. Two documents open; Ctrl+Tab brings the other one to
# the front, and the zoom keys then zoom the page on screen, not the document shown before.
# Closing the window ends the program with 0.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")
log=$home/stderr.log

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    cat "$log" >&2
    exit 1
}

few=$home/four.pdf
many=$home/many.pdf
"${page[@]}" makepdf "$few" 4 || exit 1
"${page[@]}" makepdf "$many" 36 || exit 1
"$prog" -i "$few" "$many" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_until_active "$wid" || fail "the main window did not become active"
# The window carries the program's icon, given to it once the window has painted.
has_icon() { xprop -id "$wid" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL) = "; }
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    has_icon && break
    sleep 0.05
done
has_icon || fail "the main window has no icon"
front=$(find_page)
[ -n "$front" ] || fail "no page was drawn"
echo "the last document opened: $front"

# Zoom the front document out, so the other one, switched to, shows a different width.
xdotool key ctrl+minus
smaller=$(find_page "$front")
echo "zoomed out: $smaller"
[ "$smaller" != "$front" ] || fail "Ctrl+minus did not zoom the document in front"

# Ctrl+Tab opens the switch popup on the document in front; a second Tab moves to the other one
# and releasing Ctrl switches to it, as a user does.
xdotool keydown ctrl key Tab
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(wmctrl -lp | awk -v p="$pid" '$3 == p' | wc -l)" -ge 2 ] && break
    sleep 0.05
done
[ "$(wmctrl -lp | awk -v p="$pid" '$3 == p' | wc -l)" -ge 2 ] || { xdotool keyup ctrl; fail "Ctrl+Tab showed no popup"; }
# The second Tab goes to the popup once the window manager has given it the keyboard; pressed
# before then it lands on the window the popup blocks.
popup=$(wmctrl -lp | awk -v p="$pid" -v w="$wid" '$3 == p && $1 != w {print $1; exit}')
wait_for_focus "$popup" || { xdotool keyup ctrl; fail "the popup did not get the keyboard"; }
xdotool key Tab keyup ctrl
other=$(find_page "$smaller")
echo "after Ctrl+Tab: $other"
[ "$other" != "$smaller" ] || fail "Ctrl+Tab did not bring the other document to the front"

read -r _ _ width <<<"$other"
xdotool key ctrl+minus
read -r _ _ now <<<"$(find_page "$other")"
echo "Ctrl+minus on the document switched to: $width -> ${now:-none} pixels wide"
[ "${now:-0}" -lt "$width" ] || fail "the zoom acted on another document than the one on screen"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && fail "the program did not end after its window was closed"
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
