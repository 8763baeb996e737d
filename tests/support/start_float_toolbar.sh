#!/usr/bin/env bash
# Floats the main window's first toolbar as a user does: its grip dragged 400 pixels down and
# right, away from every dock bar, and dropped there. The toolbar then floats in a frame of its
# own under the pointer; Ctrl+Q ends the program with 0, and nothing it wrote to standard error
# mentions an assertion.
set -u
prog=$1
. "$(dirname "$0")/program_env.sh"
err=$home/stderr.txt

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    [ -s "$err" ] && { echo "--- the program's standard error:" >&2; cat "$err" >&2; }
    exit 1
}

# The screen point of the topmost, then leftmost toolbar grip in the rectangle x y w h: the
# grip's picture is a column of 2x2 dots 4 pixels apart.
find_grip() {
    import -window root -depth 8 ppm:- | python3 -c '
import sys
x0, y0, w0, h0 = (int(v) for v in sys.argv[1:5])
data = sys.stdin.buffer.read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pixels, width = data[pos + 1:], int(fields[1])
dot = bytes((110, 110, 110))
def at(x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3]
for y in range(y0, y0 + h0 - 12):
    for x in range(x0, x0 + w0):
        if all(at(x, y + d) == dot and at(x + 1, y + d) == dot for d in (0, 4, 8)) and at(x, y + 2) != dot:
            print(x, y)
            sys.exit(0)
' "$@"
}

"$prog" 2>"$err" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"

eval "$(xdotool getwindowgeometry --shell "$wid")"
grip=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    grip=$(find_grip "$X" "$Y" "$WIDTH" "$((HEIGHT / 3))")
    [ -n "$grip" ] && break
    sleep 0.1
done
[ -n "$grip" ] || fail "no toolbar grip was found in the main window"
read -r gx gy <<<"$grip"
gy=$((gy + 4))
echo "first toolbar's grip at $gx,$gy"

# The windows of the program besides the main window, with their geometry.
others() {
    wmctrl -lpG 2>/dev/null | awk -v p="$pid" -v w="$wid" '$3 == p && $1 != w {print $4, $5, $6, $7}'
}
[ -z "$(others)" ] || fail "a window other than the main window shows before the drag"

tx=$((gx + 400))
ty=$((gy + 400))
# The pointer moves in eight steps, 50 ms apart, as a hand drags.
steps=()
for step in 1 2 3 4 5 6 7 8; do
    steps+=(mousemove $((gx + 400 * step / 8)) $((gy + 400 * step / 8)) sleep 0.05)
done
xdotool mousemove "$gx" "$gy" mousedown 1 "${steps[@]}" mouseup 1

# The frame comes under the pointer where the drag ended.
under=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    while read -r fx fy fw fh; do
        if [ "$fx" -le "$tx" ] && [ "$tx" -lt $((fx + fw)) ] && [ "$fy" -le "$ty" ] && [ "$ty" -lt $((fy + fh)) ]; then
            under="$fx $fy $fw $fh"
        fi
    done <<<"$(others)"
    [ -n "$under" ] && break
    sleep 0.05
done
[ -n "$under" ] || fail "no toolbar frame came under the pointer at $tx,$ty (windows: $(others | tr '\n' ';'))"
echo "the toolbar floats in a frame at $under"

# The user goes on typing into the main window.
wait_for_focus "$wid" || fail "the main window lost the focus to the toolbar's frame"
xdotool key --clearmodifiers ctrl+q
wait_for_exit "$pid"
[ "$rc" = running ] && fail "Ctrl+Q did not end the program"
if grep -qi "assert" "$err"; then
    echo "the program reported an assertion:" >&2
    cat "$err" >&2
    exit 1
fi
[ "$rc" = 0 ] || { echo "the program ended with $rc" >&2; cat "$err" >&2; }
exit "$rc"
