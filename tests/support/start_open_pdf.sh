#!/usr/bin/env bash
# Opens a PDF named on the program's command line and reads it as a user does: the document's
# first page shows in a tab as pdftoppm draws it at the same size; Page Down moves on through the
# document; Ctrl with the wheel and the zoom commands' keys (Ctrl+- and Ctrl+=, Ctrl++, the keypad's
# - and + with Ctrl) zoom out and in. The program then ends with 0 when its window is closed.
set -u
prog=$1
here=$(dirname "$0")
. "$here/program_env.sh"
page=("python3" "$here/screen_page.py")

pdf=$home/three.pdf
"${page[@]}" makepdf "$pdf" 3 || exit 1
"$prog" -i "$pdf" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"

# The page's blank top margin: left, top and width on the screen (find_page).
read -r left top width <<<"$(find_page)"
[ -n "${width:-}" ] || fail "no page was drawn"
height=$(((width * 792 + 306) / 612))
same=$("${page[@]}" compare "$pdf" 1 "$width" "$height" "$left" "$top" 400)
other=$("${page[@]}" compare "$pdf" 2 "$width" "$height" "$left" "$top" 400)
echo "page 1 at $left,$top, $width pixels wide: difference $same to page 1, $other to page 2"
awk -v a="$same" 'BEGIN { exit !(a < 3) }' || fail "the drawn page differs from pdftoppm's page 1"
awk -v a="$same" -v b="$other" 'BEGIN { exit !(b > a + 5) }' || fail "the comparison does not tell pages apart"

before="$left $top $width"
xdotool key Next
after=$(find_page "$before")
[ "$after" != "$before" ] || fail "Page Down did not move the document"
echo "after Page Down: $after"

xdotool mousemove $((left + width / 2)) $((top + 100))
xdotool keydown ctrl click 5 keyup ctrl
read -r _ _ smaller <<<"$(find_page "$after")"
echo "after Ctrl+wheel down: $smaller pixels wide"
[ "${smaller:-0}" -lt "$width" ] || fail "Ctrl+wheel down did not zoom out"
state=$("${page[@]}" find)
xdotool keydown ctrl click 4 keyup ctrl
read -r _ _ larger <<<"$(find_page "$state")"
echo "after Ctrl+wheel up: $larger pixels wide"
[ "${larger:-0}" -gt "$smaller" ] || fail "Ctrl+wheel up did not zoom in"

# The zoom commands' keys, a press at a time, as the View menu shows them (Ctrl++ is Ctrl with the
# key that types "+", here Shift and "=") and on the keypad: each zooms out or in a step.
for row in "minus out" "minus out" "equal in" "plus in" "KP_Subtract out" "KP_Add in"; do
    read -r key way <<<"$row"
    state=$("${page[@]}" find)
    read -r _ _ before <<<"$state"
    xdotool key "ctrl+$key"
    read -r _ _ now <<<"$(find_page "$state")"
    echo "after Ctrl+$key: ${now:-no page} pixels wide"
    if [ "$way" = out ]; then
        [ "${now:-0}" -lt "$before" ] || fail "Ctrl+$key did not zoom out"
    else
        [ "${now:-0}" -gt "$before" ] || fail "Ctrl+$key did not zoom in"
    fi
done

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && { echo "the program did not end after its window was closed" >&2; exit 1; }
[ "$rc" = 0 ] || echo "the program ended with $rc" >&2
exit "$rc"
