#!/usr/bin/env bash
# Work handed to a running Penvale is a piece of work of its own. Each row starts from a fresh user
# with one document open and hands a second start's command line over: a script that fails, a
# conversion, a plain PDF after a start made with "-f script", and a script whose command asks a
# question, answered with a real key. The running program and its document stay; the handing
# starts end with 2, 0, 0 and 0 and say what happened; the failure is told in a message box of
# the running program too, naming the command, the script and the line.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
read_selection=$(realpath "$3")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

# A user of its own for row $1: folders, trace log and files.
fresh_user() {
    user=$home/user$1
    use_user_folders "$user"
    log=$user/stderr.log
    trace=$user/trace.log
    "$send" tracelog "$trace" || fail "the trace log could not be set up"
    python3 "$support/screen_page.py" makepdf "$user/good.pdf" 1 || exit 1
    python3 "$support/screen_page.py" makepdf "$user/other.pdf" 2 || exit 1
    python3 "$support/screen_page.py" makepdf "$user/more.pdf" 1 || exit 1
}
# The running program is still there with its documents: a file handed over now opens beside
# them, the $2nd.
expect_program_and_document() {
    kill -0 "$pid" 2>/dev/null || fail "$1: the running program ended"
    # With no program running the start would stay as one of its own: it gets a minute.
    timeout 60 "$prog" -i "$user/more.pdf" 2>"$user/more.txt"
    local handed=$?
    [ "$handed" = 0 ] ||
        fail "$1: the running program did not open a file handed over after it ($handed): $(cat "$user/more.txt")"
    kill -0 "$pid" 2>/dev/null || fail "$1: the running program ended"
    grep -q "opened $user/more.pdf ($2 documents open)" "$trace" ||
        fail "$1: the document open before did not stay: $(grep "Application - opened" "$trace")"
}
end_program() {
    kill -TERM "$pid"
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "$1: the program ended with $rc"
}

row=0
for case in failing_script conversion after_script_start asking_script; do
    row=$((row + 1))
    fresh_user "$row"
    second=$user/second.txt
    case $case in
    failing_script)
        start_showing_document -i "$user/good.pdf"
        printf '%% opens a file that is not there\n<< /FileName (%s/missing.pdf) >> FileOpen\n' "$user" \
            >"$user/fails.pvs"
        "$prog" -i "$user/fails.pvs" -f script 2>"$second" &
        handing=$!
        # The running program tells its user too, naming the command, the line and the script.
        wait_for_windows 2 || fail "$case: the running program showed no message"
        expect_box_text "The command FileOpen in line 2 of the script $user/fails.pvs failed" "$case"
        xdotool key --clearmodifiers Return
        wait_for_windows 1 || fail "$case: the message did not close"
        wait_for_exit "$handing"
        [ "$rc" = 2 ] || fail "$case: the handing start ended with $rc: $(cat "$second")"
        grep -q "The command FileOpen in line 2 of the script $user/fails.pvs failed" "$second" ||
            fail "$case: the handing start did not say what failed: $(cat "$second")"
        ;;
    conversion)
        start_showing_document -i "$user/good.pdf"
        "$prog" -c "$user/other.pdf" 2>"$second"
        rc=$?
        [ "$rc" = 0 ] || fail "$case: the handing start ended with $rc: $(cat "$second")"
        [ -s "$user/other.rtf" ] || fail "$case: the file was not converted"
        ;;
    after_script_start)
        printf '<< /FileName (%s/good.pdf) >> FileOpen\n' "$user" >"$user/opens.pvs"
        start_showing_document -i "$user/opens.pvs" -f script
        "$prog" -i "$user/other.pdf" 2>"$second"
        rc=$?
        [ "$rc" = 0 ] || fail "$case: the handing start ended with $rc: $(cat "$second")"
        grep -q "opened $user/other.pdf (2 documents open)" "$trace" ||
            fail "$case: the plain PDF was not opened beside the script's document"
        ;;
    asking_script)
        start_showing_document -i "$user/good.pdf"
        cp "$user/other.pdf" "$user/replaced.pdf"
        printf '<< /FileName (%s/replaced.pdf) /PromptBeforeOverwriting true >> FileSaveAs\n' "$user" \
            >"$user/asks.pvs"
        before=$(md5sum <"$user/replaced.pdf")
        "$prog" -i "$user/asks.pvs" -f script 2>"$second" &
        handing=$!
        wait_for_windows 2 || fail "$case: the script's command asked nothing"
        # While the question waits, the handing start says that its work was taken and waits.
        end=$((SECONDS + wait_limit))
        while [ "$SECONDS" -lt "$end" ]; do
            grep -q "took this start's command line and waits for its user" "$second" && break
            sleep 0.05
        done
        grep -q "took this start's command line and waits for its user" "$second" ||
            fail "$case: the handing start did not say that it waits for the user: $(cat "$second")"
        kill -0 "$handing" 2>/dev/null || fail "$case: the handing start ended before the answer"
        expect_box_text "replaced.pdf" "$case"
        xdotool key --clearmodifiers alt+y
        wait_for_windows 1 || fail "$case: the question did not close"
        wait_for_exit "$handing"
        [ "$rc" = 0 ] || fail "$case: the handing start ended with $rc: $(cat "$second")"
        [ "$(md5sum <"$user/replaced.pdf")" != "$before" ] || fail "$case: the file was not replaced"
        ;;
    esac
    if [ "$case" = after_script_start ]; then
        expect_program_and_document "$case" 3
    else
        expect_program_and_document "$case" 2
    fi
    end_program "$case"
done
exit 0
