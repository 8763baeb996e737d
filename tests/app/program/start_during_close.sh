#!/usr/bin/env bash
# A start while the running program asks its close question never becomes a second program. It
# says once that it waits; after Cancel its file opens once in the running program and it ends
# with 0 (in English and in Russian); SIGTERM ends it with 0 and nothing of it done; after Save or
# Don't Save it starts in full once the program has ended. A start that waits for the running
# program's answer ends with 0 on SIGTERM. All the while at most one process of
# the test listens on a main window's socket and shows a main window.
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
# Asks the close question of a changed document (Exit, Ctrl+Q) and starts `penvale -i b.pdf`
# while it is up; waits until that start says that it waits. Sets second.
start_during_question() {
    start_showing_document -i "$home/good.pdf"
    change_active_document
    wait_until_active "$wid" || fail "the document window was not made active in $wait_limit s"
    xdotool key --clearmodifiers ctrl+q
    wait_for_windows 2 || fail "Exit asked nothing about the changed document"
    start_second -i "$home/b.pdf"
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -q "$waits" "$home/second.txt" && break
        kill -0 "$second" 2>/dev/null || break
        sleep 0.05
    done
    if ! grep -q "$waits" "$home/second.txt"; then
        kill -0 "$second" 2>/dev/null || { wait "$second"; echo "the start ended with $?" >>"$home/second.txt"; }
        fail "the start during the close question did not say that it waits: $(cat "$home/second.txt")
$(grep -E "probe|instance|closing|hand|Close" "$trace" | tail -20)"
    fi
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

# Save, then Don't Save: the program ends, and the waiting start becomes the program.
for answer in alt+s alt+d; do
    : >"$trace"
    start_during_question
    first=$pid
    xdotool key --clearmodifiers "$answer"
    wait_for_exit "$first"
    [ "$rc" = 0 ] || fail "$answer: the program ended with $rc"
    pid=$second
    wid=$(wait_for_window "$second")
    [ -n "$wid" ] || fail "$answer: the waiting start did not start in full: $(cat "$home/second.txt")"
    end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ] && [ "$(opened_b)" = 0 ]; do
        sleep 0.05
    done
    [ "$(opened_b)" = 1 ] || fail "$answer: the start in full opened b.pdf $(opened_b) times"
    kill -TERM "$second"
    wait_for_signal_close "$second" "$home/second.txt"
    [ "$rc" = 0 ] || fail "$answer: the start in full ended with $rc after SIGTERM"
done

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
