#!/usr/bin/env bash
# File names are bytes: a PDF whose name holds the Latin-1 byte 0xE9 (not UTF-8) opens from the
# command line, and another such file handed over by a second start opens in the running program;
# both are then in the recent files. No locale is set.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")
unset LANG LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE

fail() {
    echo "$*" >&2
    kill "$pid" 2>/dev/null
    exit 1
}

first=$home/$(printf 'caf\xe9.pdf')
second=$home/$(printf 'na\xefve.pdf')
"${page[@]}" makepdf "$first" 2 || exit 1
"${page[@]}" makepdf "$second" 3 || exit 1
"$prog" -i "$first" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
drawn=$(find_page)
[ -n "$drawn" ] || fail "the file named with a Latin-1 byte did not open"
[ "$(windows)" = 1 ] || fail "a message showed besides the main window"

"$prog" -i "$second" || fail "the second start did not hand its file over"
# The recent files name both once the window closes and the workspace is written.
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || { echo "the program ended with $rc" >&2; exit 1; }
workspace=$(find "$home" -name workspace.xml | head -n1)
[ -n "$workspace" ] || { echo "no workspace was written" >&2; exit 1; }
count=$(grep -c "\.pdf" "$workspace")
grep -q "na.*ve\.pdf" "$workspace" || { echo "the handed-over file is not among the recent files" >&2; cat "$workspace" >&2; exit 1; }
grep -q "caf.*\.pdf" "$workspace" || { echo "the first file is not among the recent files" >&2; exit 1; }
echo "recent files in $workspace: $count lines"
exit 0
