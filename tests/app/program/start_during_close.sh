#!/usr/bin/env bash
# A start while the running program asks its close question never becomes a second program. It
# says once that it waits; after Cancel its file opens once in the running program and it ends
# with 0 (in English and in Russian); SIGTERM ends it with 0 and nothing of it done; after Save or
# Don't Save it starts in full once the program has ended and does its work (-i and -c). So does a
# start whose command line waited behind the box of the program's own failed conversion, never
# saying that its work was taken. A start that waits for the running program's answer ends with 0
# on SIGTERM. A start facing a stopped program says so within 5 s, hands over after SIGCONT and
# ends with 0 and one line on SIGTERM. All the while at most one process of the test listens on a
# main window's socket and shows a main window.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log
trace=$home/trace.log
"$send" tracelog "$trace" || fail "the trace log could not be set up"
for name in good more b; do
    python3 "$support/screen_page.py" makepdf "$home/$name.pdf" 1 || exit 1
done
watch=
at_exit() {
    [ -n "$watch" ] && kill "$watch" 2>/dev/null
    # A program a row stopped takes no signal but this one.
    kill -CONT "${pid:-}" 2>/dev/null
    kill "${pid:-}" "${second:-}" 2>/dev/null
}

# The processes (children of this script) that listen on a main window's socket, and those that
# show a window.
listening() {
    local socket owner
    for socket in "$XDG_RUNTIME_DIR"/velbrook/penvale.*.msg; do
        [ -S "$socket" ] || continue
        owner=${socket##*/penvale.}
        owner=${owner%%.*}
        kill -0 "$owner" 2>/dev/null && echo "$owner"
    done | sort -u
}
showing() {
    local child
    for child in $(pgrep -P $$ -x penvale); do
        wmctrl -lp | awk -v p="$child" '$3 == p {print p; exit}'
    done
}
# Notes in $home/two every moment at which two processes listen or show a window.
watch_programs() {
    local end=$((SECONDS + 3600))
    while [ "$SECONDS" -lt "$end" ]; do
        local listeners shown
        listeners=$(listening | wc -l)
        shown=$(showing | wc -l)
        [ "$listeners" -gt 1 ] || [ "$shown" -gt 1 ] &&
            echo "listening: $(listening | xargs) showing: $(showing | xargs) $(ps -o pid,args --ppid $$)" >>"$home/two"
        sleep 0.05
    done
}
change_active_document() {
    printf '<< /FileName (%s/more.pdf) >> InsertPages\n' "$home" >"$home/change.pvs"
    "$prog" -i "$home/change.pvs" -f script 2>"$home/change.txt" ||
        fail "the document could not be changed: $(cat "$home/change.txt")"
}
# Starts the program with the arguments given, its standard error to $home/second.txt; sets second.
# The file is emptied first, here: the started process's shell empties it only later, and a look
# before that would read the line of the start before and take it for this one's.
start_second() {
    : >"$home/second.txt"
    "$prog" "$@" 2>"$home/second.txt" &
    second=$!
}
# Waits until the start $second says $1 ($2 names the moment when it does not), at most $3 s (a
# minute when not given).
wait_for_second_line() {
    local end=$((SECONDS + ${3:-$wait_limit}))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -q "$1" "$home/second.txt" && break
        kill -0 "$second" 2>/dev/null || break
        sleep 0.05
    done
    if ! grep -q "$1" "$home/second.txt"; then
        kill -0 "$second" 2>/dev/null || { wait "$second"; echo "the start ended with $?" >>"$home/second.txt"; }
        fail "the start $2 did not say that it waits: $(cat "$home/second.txt")
$(grep -E "probe|instance|closing|hand|Close" "$trace" | tail -20)"
    fi
}
# Asks the close question of a changed document (Exit, Ctrl+Q) and starts the program with the
# arguments given (`-i b.pdf` when none) while it is up; waits until that start says that it
# waits. Sets second.
start_during_question() {
    start_showing_document -i "$home/good.pdf"
    change_active_document
    wait_until_active "$wid" || fail "the document window was not made active in $wait_limit s"
    xdotool key --clearmodifiers ctrl+q
    wait_for_windows 2 || fail "Exit asked nothing about the changed document"
    if [ "$#" = 0 ]; then
        start_second -i "$home/b.pdf"
    else
        start_second "$@"
    fi
    wait_for_second_line "$waits" "during the close question"
}
# Starts `penvale -c missing.pdf`, whose failure box stays up, and the program with the arguments
# given while it is: their command line waits behind the box, which the start says. Sets pid and
# second.
start_behind_failure_box() {
    "$prog" -c "$home/missing.pdf" 2>"$log" &
    pid=$!
    wait_for_windows 2 || fail "the conversion of a missing file showed no box"
    wait_for_probe || fail "the program did not answer the probe"
    start_second "$@"
    wait_for_second_line "has a dialog open" "behind the failure box"
}
opened_b() { grep -c "opened $home/b.pdf" "$trace"; }
waits="is closing; this start waits"

watch_programs &
watch=$!

# Cancel: the program takes the start's file once.
cancel_question() {
    start_during_question
    xdotool key --clearmodifiers Escape
    wait_for_exit "$second"
    [ "$rc" = 0 ] || fail "after Cancel the waiting start ended with $rc: $(cat "$home/second.txt")"
    [ "$(opened_b)" = 1 ] || fail "after Cancel b.pdf was opened $(opened_b) times"
    [ "$(grep -c "$waits" "$home/second.txt")" = 1 ] ||
        fail "the waiting start did not say it once: $(cat "$home/second.txt")"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after Cancel"
    kill -TERM "$pid"
    wait_for_signal_close "$pid" "$log"
    [ "$rc" = 0 ] || fail "the program ended with $rc after Cancel and SIGTERM"
}
cancel_question

# A waiting start that is sent SIGTERM ends with 0 at once, and its file is not opened after Cancel.
before=$(opened_b)
start_during_question
kill -TERM "$second"
wait_for_exit "$second"
[ "$rc" = 0 ] || fail "the waiting start ended with $rc after SIGTERM: $(cat "$home/second.txt")
$(tail -25 "$trace")"
xdotool key --clearmodifiers Escape
wait_for_windows 1 || fail "the question did not close on Escape"
[ "$(opened_b)" = "$before" ] || fail "the file of the start that was closed was opened"
[ "$(grep -c "" "$home/second.txt")" = 1 ] || fail "the closed start said more than it waits: $(cat "$home/second.txt")"
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after SIGTERM"

# A start that waits for the running program's answer (its box about a file that is no PDF) and is
# sent SIGTERM ends at once with 0, saying so; the running program goes on.
printf 'no PDF at all\n' >"$home/bad.pdf"
start_showing_document -i "$home/good.pdf"
start_second -i "$home/bad.pdf"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ] && ! grep -q "waits for its user" "$home/second.txt"; do
    sleep 0.05
done
grep -q "waits for its user" "$home/second.txt" || fail "the start did not say that it waits: $(cat "$home/second.txt")"
kill -TERM "$second"
wait_for_exit "$second"
[ "$rc" = 0 ] || fail "the start waiting for an answer ended with $rc after SIGTERM"
[ "$(grep -c "was closed before the running program answered it" "$home/second.txt")" = 1 ] ||
    fail "the start waiting for an answer did not say once that it was closed: $(cat "$home/second.txt")"
xdotool key --clearmodifiers Return
wait_for_windows 1 || fail "the box about the file that is no PDF did not close"
kill -0 "$pid" 2>/dev/null || fail "the running program ended with the start"
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after SIGTERM"

# The program ends before it did a waiting start's work: the close question answered Save or
# Don't Save while the start waits, or the box of its own -c of a missing file answered while the
# start's command line waits behind it (the program ends with 2 then). The start never says that
# its work was taken; once the program has ended it starts in full and does the work itself: the
# RTF written and 0, or b.pdf open in the one program that runs.
for row in "question alt+s 0 -i" "question alt+d 0 -i" "question alt+s 0 -c" "box Return 2 -i" "box Return 2 -c"; do
    read -r first answer ended kind <<<"$row"
    case="$first answered $answer, $kind"
    : >"$trace"
    rm -f "$home/more.rtf"
    if [ "$kind" = -c ]; then
        work=(-c "$home/more.pdf")
    else
        work=(-i "$home/b.pdf")
    fi
    if [ "$first" = question ]; then
        start_during_question "${work[@]}"
    else
        start_behind_failure_box "${work[@]}"
    fi
    first=$pid
    xdotool key --clearmodifiers "$answer"
    wait_for_exit "$first"
    [ "$rc" = "$ended" ] || fail "$case: the program ended with $rc"
    if [ "$kind" = -c ]; then
        wait_for_exit "$second"
        [ "$rc" = 0 ] || fail "$case: the waiting start ended with $rc: $(cat "$home/second.txt")"
        [ -s "$home/more.rtf" ] || fail "$case: the waiting start's RTF was not written: $(cat "$home/second.txt")"
    else
        pid=$second
        wid=$(wait_for_window "$second")
        [ -n "$wid" ] || fail "$case: the waiting start did not start in full: $(cat "$home/second.txt")"
        end=$((SECONDS + wait_limit))
        while [ "$SECONDS" -lt "$end" ] && [ "$(opened_b)" = 0 ]; do
            sleep 0.05
        done
        [ "$(opened_b)" = 1 ] || fail "$case: the start in full opened b.pdf $(opened_b) times"
        kill -TERM "$second"
        wait_for_signal_close "$second" "$home/second.txt"
        [ "$rc" = 0 ] || fail "$case: the start in full ended with $rc after SIGTERM"
    fi
    grep -q -e took -e "did not take" "$home/second.txt" &&
        fail "$case: the waiting start spoke of its work as taken: $(cat "$home/second.txt")"
done

# A program that does not answer (stopped, as by Ctrl+Z): a start says within 5 s of looking for
# it (its trace line; the loader's time before that is no part of it), once, that this process
# does not answer and that it waits, and never starts beside it. After SIGCONT it hands its file
# over and ends with 0; SIGTERM instead ends it at once with 0 and one line more, nothing of it
# done.
start_showing_document -i "$home/good.pdf"
silent="the running program (process $pid) does not answer; this start waits for it."
for then in CONT TERM; do
    before=$(opened_b)
    kill -STOP "$pid"
    looked=$(grep -c "looking for a running instance" "$trace")
    start_second -i "$home/b.pdf"
    end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ] && [ "$(grep -c "looking for a running instance" "$trace")" = "$looked" ]; do
        sleep 0.05
    done
    wait_for_second_line "$silent" "facing a stopped program within 5 s" 5
    if [ "$then" = CONT ]; then
        kill -CONT "$pid"
    else
        kill -TERM "$second"
    fi
    wait_for_exit "$second"
    kill -CONT "$pid"
    [ "$rc" = 0 ] || fail "SIG$then: the start facing a stopped program ended with $rc: $(cat "$home/second.txt")"
    if [ "$then" = CONT ]; then
        [ "$(opened_b)" = $((before + 1)) ] || fail "SIGCONT: the file was opened $(($(opened_b) - before)) times"
        [ "$(grep -c "" "$home/second.txt")" = 1 ] || fail "SIGCONT: the start said more: $(cat "$home/second.txt")"
    else
        [ "$(opened_b)" = "$before" ] || fail "SIGTERM: the closed start's file was opened"
        [ "$(grep -c "" "$home/second.txt")" = 2 ] &&
            grep -q "^penvale: this start was closed while it waited for the running program (process $pid); nothing of it was done\.$" \
                "$home/second.txt" || fail "SIGTERM: the closed start did not say it in one line: $(cat "$home/second.txt")"
    fi
done
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program that was stopped ended with $rc after SIGTERM"

# In Russian (LANG=ru_RU.UTF-8, a fresh user) the waiting start says so in Russian, where the
# machine has or can make that locale.
if locale -a | grep -qix "ru_RU.utf-\?8" ||
    { mkdir -p "$home/locale" && localedef -i ru_RU -f UTF-8 "$home/locale/ru_RU.UTF-8" >/dev/null 2>&1 &&
        export LOCPATH=$home/locale; }; then
    use_user_folders "$home/ru"
    export LANG=ru_RU.UTF-8
    unset LC_ALL LC_MESSAGES LANGUAGE
    log=$home/ru/stderr.log
    trace=$home/ru/trace.log
    "$send" tracelog "$trace" || fail "the trace log could not be set up"
    waits="закрывается; этот запуск ждёт"
    cancel_question
else
    echo "no ru_RU.UTF-8 here: the Russian line is not checked" >&2
fi

kill "$watch" 2>/dev/null
wait "$watch" 2>/dev/null
watch=
[ -e "$home/two" ] && fail "two programs ran at once: $(head -5 "$home/two")"
exit 0
