#!/usr/bin/env bash
# Page Down held for two seconds in a long document, as a user holds it: 300 ms after the release
# (and round trips through the program's event loop) the view stands where it comes to rest, with
# every page in sight drawn, and it stays there. The pages are shaded all over, so any white in the
# view is a page left blank.
set -u
prog=$1
send=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")
log=$home/stderr.log
# Scroll bars that stay, rather than fade over the pages after each scroll.
export GTK_OVERLAY_SCROLLING=0

# The view as "left top right bottom blank digest place" once it has every page drawn and two
# readings in a row agree (up to 60 s); empty when it does not come to rest so.
rest() {
    local last= now= end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        now=$("${page[@]}" view)
        if [ -n "$now" ] && [ "$now" = "$last" ] && [ "$(echo "$now" | cut -d' ' -f5)" = 0 ]; then
            echo "$now"
            return
        fi
        last=$now
        sleep 0.1
    done
}

"${page[@]}" makeshaded "$home/long.pdf" 400 || exit 1
"$prog" -i "$home/long.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
before=$(rest)
[ -n "$before" ] || fail "the first pages were not all drawn: $("${page[@]}" view)"
echo "before: $before"

# The hold: the server repeats the key while it is down.
xdotool keydown Next
sleep 2
xdotool keyup Next
released=$(date +%s%N)

# A message the program answers from its event loop once the key events that came before it,
# which its toolkit takes first, have been handled.
round_trip() {
    "$send" remote Missing.command >/dev/null || fail "the program did not answer a message"
}
# Round trips until 300 ms have passed since the release; where the view stands then, drawn or not,
# is where it comes to rest.
while :; do
    round_trip
    [ $(($(date +%s%N) - released)) -ge 300000000 ] && break
done
taken=$((($(date +%s%N) - released) / 1000000))
later=$("${page[@]}" view)
echo "$taken ms after the release: $later"
after=$(rest)
[ -n "$after" ] ||
    fail "after the release the view did not come to rest with every page drawn: $("${page[@]}" view)"
echo "at rest: $after"
[ "$after" != "$before" ] || fail "held Page Down did not move the view"
[ "$(echo "$later" | cut -d' ' -f7)" = "$(echo "$after" | cut -d' ' -f7)" ] ||
    fail "the view moved on later than 300 ms after the release"
round_trip
still=$("${page[@]}" view)
[ "$still" = "$after" ] || fail "the view moved on after it had come to rest: $still"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && { echo "the program did not end after its window was closed" >&2; exit 1; }
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
