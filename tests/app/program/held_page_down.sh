#!/usr/bin/env bash
# Page Down held in a long document, as a user holds it: every frame the program draws after it
# took the key's release stands where the view stood then (its trace says both), the view comes to
# rest there with every page in sight drawn, and it stays there. The pages are shaded all over, so
# any white in the view is a page left blank.
set -u
prog=$1
send=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")
log=$home/stderr.log
trace=$home/trace.log
"$send" tracelog "$trace" || fail "the trace log could not be set up"
# Scroll bars that stay, rather than fade over the pages after each scroll.
export GTK_OVERLAY_SCROLLING=0

# The view as "left top right bottom blank digest place" once it has every page drawn and two
# readings in a row agree (up to a minute); empty when it does not come to rest so.
rest() {
    local last= now= end=$((SECONDS + wait_limit))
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

# The hold: the server repeats the key while it is down, and the program draws the view at one
# place after another; let go once it has moved on a few times.
drawn() { sed -n 's/^.*PdfCanvas - the view drawn at line \([0-9]*\)$/\1/p' "$trace"; }
xdotool keydown Next
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(drawn | sort -u | wc -l)" -ge 5 ] && break
    sleep 0.05
done
xdotool keyup Next
[ "$(drawn | sort -u | wc -l)" -ge 5 ] || fail "held Page Down did not move the view: $(drawn | tr '\n' ' ')"

# Where the program says the view stood when it took the key's release.
release_line() { sed -n 's/^.*PdfCanvas - a key released with the view at line \([0-9]*\)$/\1/p' "$trace"; }
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ -n "$(release_line)" ] && break
    sleep 0.05
done
released=$(release_line)
[ -n "$released" ] || fail "the program did not take the key's release"
echo "released at line $released"
after=$(rest)
[ -n "$after" ] ||
    fail "after the release the view did not come to rest with every page drawn: $("${page[@]}" view)"
echo "at rest: $after"
[ "$after" != "$before" ] || fail "held Page Down did not move the view"
# A message the program answers from its event loop once the events that came before it have been
# handled: what it drew by then is all it draws for the key.
"$send" remote Missing.command >/dev/null || fail "the program did not answer a message"
still=$("${page[@]}" view)
[ "$still" = "$after" ] || fail "the view moved on after it had come to rest: $still"
# Every frame drawn since the release stands where the view stood at the release.
moved=$(sed -n '/PdfCanvas - a key released/,$p' "$trace" | sed -n 's/^.*the view drawn at line \([0-9]*\)$/\1/p' |
    grep -vx "$released")
[ -z "$moved" ] || fail "the view moved on after the key's release (at line $released) to lines $(echo $moved)"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && { echo "the program did not end after its window was closed" >&2; exit 1; }
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
