#!/usr/bin/env bash
# Three documents, opened one after another, each zoomed apart. The switch popup lists them in the
# order they opened and starts on the front one (the last): the second Tab moves on past the end to
# the first, and releasing Ctrl brings it forward, not the second (which Tab going back would).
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

for name in first second third; do
    "${page[@]}" makepdf "$home/$name.pdf" 3 || exit 1
done
"$prog" -i "$home/first.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_until_active "$wid" || fail "the main window did not become active"
plain=$(find_page)
[ -n "$plain" ] || fail "no page was drawn"
# The first document zoomed out twice, the second once, the third as it opens.
xdotool key ctrl+minus
first=$(find_page "$plain")
xdotool key ctrl+minus
first=$(find_page "$first")
echo "first: $first"
"$prog" -i "$home/second.pdf" || fail "the second start did not hand its file over"
shown=$(find_page "$first")
[ "$shown" = "$plain" ] || fail "the second document did not come to the front: $shown"
xdotool key ctrl+minus
second=$(find_page "$plain")
echo "second: $second"
[ -n "$second" ] && [ "$second" != "$first" ] || fail "the second document did not zoom apart: $second"
"$prog" -i "$home/third.pdf" || fail "the third start did not hand its file over"
shown=$(find_page "$second")
[ "$shown" = "$plain" ] || fail "the third document did not come to the front: $shown"

# Ctrl+Tab opens the popup on the front document; the second Tab moves one on in the list.
xdotool keydown ctrl key Tab
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(wmctrl -lp | awk -v p="$pid" '$3 == p' | wc -l)" -ge 2 ] && break
    sleep 0.05
done
popup=$(wmctrl -lp | awk -v p="$pid" -v w="$wid" '$3 == p && $1 != w {print $1; exit}')
[ -n "$popup" ] || { xdotool keyup ctrl; fail "Ctrl+Tab showed no popup"; }
wait_for_focus "$popup" || { xdotool keyup ctrl; fail "the popup did not get the keyboard"; }
xdotool key Tab keyup ctrl
now=$(find_page "$plain")
echo "after Ctrl+Tab: $now"
[ "$now" = "$first" ] || {
    [ "$now" = "$second" ] && fail "Tab moved back in the popup: the second document came to the front"
    fail "Ctrl+Tab did not bring the first document to the front: $now"
}

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
exit 0
