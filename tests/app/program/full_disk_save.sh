#!/usr/bin/env bash
# Save As onto a file on a full disk (a small tmpfs; skipped where none can be mounted) names the
# system's cause in its box, "No space left on device", and loses nothing: the file that was to be
# replaced keeps its bytes, no partly written file is left beside it, and the document stays open.
set -u
prog=$1
send=$2
read_selection=$3
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
export LANG=C.UTF-8

full=$home/full
mkdir -p "$full"
mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null || {
    echo "no tmpfs can be mounted here (root only)" >&2
    exit 77
}
at_exit() { umount "$full" 2>/dev/null; }

python3 "$support/screen_page.py" makepdf "$full/old.pdf" 1 || fail "the old file cannot be made"
python3 "$support/screen_page.py" makepdf "$home/big.pdf" 120 || exit 1
# Whatever room is left is taken.
head -c 1M /dev/urandom >"$full/filler" 2>/dev/null
before=$(sha256sum <"$full/old.pdf")
[ "$(stat -c %s "$home/big.pdf")" -gt 0 ] || fail "no document to save"

log=$home/running.log
start_showing_document -i "$home/big.pdf"
"$send" remote SaveFileAs.command "text:$full/old.pdf" >/dev/null &
# The program asks before replacing the file; Yes.
wait_for_windows 2 || fail "Save As did not ask before replacing the file"
expect_box_text "old.pdf" "the question before replacing"
xdotool key --clearmodifiers Return
end=$((SECONDS + wait_limit))
box=
while [ "$SECONDS" -lt "$end" ]; do
    box=$("$read_selection" 2>/dev/null)
    [ "$(windows)" = 2 ] && xdotool key --clearmodifiers Tab && box=$("$read_selection") &&
        grep -qF "No space left on device" <<<"$box" && break
    sleep 0.1
done
grep -qF "No space left on device" <<<"$box" || fail "the box does not name the full disk: \"$box\""
grep -qF "$full/old.pdf" <<<"$box" || fail "the box does not name the file: \"$box\""
xdotool key --clearmodifiers Return
wait_for_windows 1 || fail "the box did not close"
[ "$(sha256sum <"$full/old.pdf")" = "$before" ] || fail "the old file was changed"
leftovers=$(ls -A "$full" | grep -v -x -e old.pdf -e filler)
[ -z "$leftovers" ] || fail "a partly written file was left: $leftovers"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
exit 0
