#!/usr/bin/env bash
# Drives the running program from outside. Another program of the user sends it remote
# commands (run once: 1; unknown or malformed: 0): one makes a PDF from a text file. A second
# start with that PDF, named relative to its own folder, hands it over and ends with 0 without a
# window of its own (application_handover_test.cpp checks the opening). A script handed over the
# same way runs in the first program and ends it once the user answers the question about the
# unsaved PDF. The start-up message with 1 in its low word closes the program.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
. "$(dirname "$0")/program_env.sh"

failed=0
fail() {
    echo "$*" >&2
    failed=1
}
# The id of a window of process $1 other than window $2, once it shows (empty after a minute).
wait_for_second_window() {
    local wid=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        wid=$(wmctrl -lp 2>/dev/null | awk -v p="$1" -v w="$2" '$3 == p && $1 != w {print $1; exit}')
        [ -n "$wid" ] && break
        sleep 0.05
    done
    echo "$wid"
}
# Starts the program and waits until its window shows and it answers the probe; sets pid.
start_first() {
    "$prog" &
    pid=$!
    [ -n "$(wait_for_window "$pid")" ] || fail "the main window did not appear"
    wait_for_probe || fail "the program did not answer the probe"
}

work=$home/work
mkdir -p "$work/docs" "$work/scripts" "$work/elsewhere"
printf 'A note for the remote command\n' >"$work/note.txt"
printf '<< >> Exit\n' >"$work/scripts/exit.pvs"

start_first
first=$pid
answer=$("$send" remote CreatePDFFromFile.command "text:$work/note.txt")
[ "$answer" = 1 ] || fail "a remote command with a parameter answered '$answer'"
made=$(find "$home" -name note.pdf -print -quit)
[ -n "$made" ] || fail "the remote command made no PDF"
[ -n "$made" ] && cp "$made" "$work/docs/note.pdf"
answer=$("$send" remote Missing.command)
[ "$answer" = 0 ] || fail "an unknown remote command answered '$answer'"
answer=$("$send" malformed)
[ "$answer" = 0 ] || fail "a malformed record answered '$answer'"

# A second start hands its file over and ends with 0, showing no window.
(cd "$work" && exec "$prog" -i docs/note.pdf) &
second=$!
wait_for_exit "$second"
[ "$rc" = 0 ] || fail "the second start ended with $rc"
kill -0 "$first" 2>/dev/null || fail "the first program ended after the hand-over"
[ "$(wmctrl -lp | awk '{print $3}' | sort -u | grep -c .)" = 1 ] || fail "a second program window appeared"

# A script named relative to another folder is found and run by the first program. Its Exit asks
# about the PDF the remote command made, never saved; the start that handed the script over waits
# until the user answers there ("Don't Save"), then ends with 0 as the program does.
main=$(wait_for_window "$first")
(cd "$work/elsewhere" && exec "$prog" -i ../scripts/exit.pvs -f script) &
third=$!
question=$(wait_for_second_window "$first" "$main")
if [ -z "$question" ]; then
    fail "no question about the never-saved PDF appeared"
else
    kill -0 "$third" 2>/dev/null || fail "the start that handed over a script did not wait for the answer"
    xdotool windowactivate --sync "$question" 2>/dev/null
    wait_until_active "$question" || fail "the question did not become active"
    xdotool key --clearmodifiers alt+d
fi
wait_for_exit "$third"
[ "$rc" = 0 ] || fail "the start that handed over a script ended with $rc"
wait_for_exit "$first"
[ "$rc" = 0 ] || fail "the first program ended with $rc after the handed-over script"
[ -z "$(find "$TMPDIR" -name note.pdf)" ] || fail "the PDF not saved stayed in the temporary folder"

# A remote "Exit.command" runs and ends the program with 0.
start_first
answer=$("$send" remote Exit.command)
[ "$answer" = 1 ] || fail "the remote Exit.command answered '$answer'"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc after a remote Exit.command"

# The start-up message with 1 in its low word closes the program, whatever the high word.
start_first
"$send" startup 0x70001 >/dev/null || fail "the start-up message was not taken"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc after the closing start-up message"
exit $failed
