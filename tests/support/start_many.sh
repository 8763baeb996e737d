#!/usr/bin/env bash
# Twenty starts at once, as a file manager makes them when twenty selected PDFs are opened: with
# no program running, then with one running, then with one whose Options dialog is open. Each
# time one main window remains, every start that handed over ends with 0 once its file is open,
# and all twenty files open in the one program (its trace log tells which file it opened and how
# many documents it then held). Then 200 idle connections to the running program do not stop a start from handing
# over. The program ends with 0 when asked to close. A start whose hand-over is refused ends
# with 1 and says so.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
here=$(dirname "$0")
. "$here/program_env.sh"
. "$here/options_dialog.sh"

failed=0
fail() {
    echo "$*" >&2
    failed=1
}
log=$home/trace.log
"$send" tracelog "$log" || fail "the trace log could not be set up"
work=$home/work
mkdir -p "$work"
python3 "$here/screen_page.py" makepdf "$work/page.pdf" 1 || exit 1
for round in a b c d; do
    for i in $(seq 1 20); do
        cp "$work/page.pdf" "$work/$round$i.pdf"
    done
done

# The process ids of the program's windows, one line each.
window_pids() { wmctrl -lp 2>/dev/null | awk '{print $3}' | sort -u; }
# Waits up to 60 s until the program has opened all twenty files of round $1 and held twenty
# documents more than $2 at one time.
wait_for_opened() {
    local round=$1 base=$2 want=$(($2 + 20)) _
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        if [ "$(grep -o "opened $work/$round[0-9]*\.pdf" "$log" 2>/dev/null | sort -u | wc -l)" = 20 ] &&
            grep -q "($want documents open)" "$log"; then
            return 0
        fi
        sleep 0.1
    done
    fail "round $round: not all files opened in one program: $(grep -c "opened $work/$round" "$log") opened, $(grep -o '([0-9]* documents open)' "$log" | tail -1)"
    return 1
}
# Starts twenty programs at once, each with one file of round $1; sets pids.
start_twenty() {
    pids=()
    for i in $(seq 1 20); do
        "$prog" -i "$work/$1$i.pdf" &
        pids+=($!)
    done
}
# Waits for every start but the one in $1 (none when empty) and checks they ended with 0.
check_starts_ended() {
    local keep=$1 p
    for p in "${pids[@]}"; do
        [ "$p" = "$keep" ] && continue
        wait_for_exit "$p"
        [ "$rc" = 0 ] || fail "a start that handed over ended with $rc"
    done
}

# No program running: the first start becomes the program, the others hand over to it.
start_twenty a
instance=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    running=()
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && running+=("$p"); done
    [ ${#running[@]} -le 1 ] && [ -n "$(window_pids)" ] && break
    if [ "$(window_pids | grep -c .)" -ge 2 ]; then
        fail "round a: two programs show main windows: $(wmctrl -lp)"
        for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
        exit 1
    fi
    sleep 0.1
done
[ ${#running[@]} = 1 ] || fail "round a: ${#running[@]} programs run on"
instance=${running[0]:-}
check_starts_ended "$instance"
[ "$(window_pids)" = "$instance" ] || fail "round a: windows of other processes: $(wmctrl -lp)"
wait_for_opened a 0

# A running program takes twenty starts at once.
start_twenty b
check_starts_ended ""
wait_for_opened b 20
[ "$(window_pids)" = "$instance" ] || fail "round b: windows of other processes: $(wmctrl -lp)"

# A modal dialog open in the running program does not make a second one: the starts wait, and
# their files open (and the starts end with 0) once the dialog is closed.
options=$(open_options_dialog "$(wmctrl -lp | awk -v p="$instance" '$3 == p {print $1; exit}')")
[ -n "$options" ] || fail "the Options dialog did not open"
queued=$(grep -c "a handed-over command line is queued" "$log")
start_twenty c
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(grep -c "a handed-over command line is queued" "$log")" -ge $((queued + 20)) ] && break
    sleep 0.1
done
[ "$(grep -c "a handed-over command line is queued" "$log")" -ge $((queued + 20)) ] ||
    fail "round c: not every start handed over"
[ "$(window_pids)" = "$instance" ] || fail "round c: windows of other processes: $(wmctrl -lp)"
grep -q "opened $work/c" "$log" && fail "round c: files opened while the Options dialog was open"
wmctrl -ia "$options"
xdotool key --clearmodifiers Escape
check_starts_ended ""
wait_for_opened c 40

# Idle connections, held by fifty other processes, do not keep a start from handing over.
coproc idle { exec "$send" idle 200 60; }
idle_pid=$idle_PID
read -r ready count <&"${idle[0]}"
[ "${ready:-}" = ready ] && [ "${count:-0}" = 200 ] || fail "the idle connections were not made: ${count:-none}"
"$prog" -i "$work/d1.pdf"
rc=$?
[ "$rc" = 0 ] || fail "a start beside 200 idle connections ended with $rc"
kill "$idle_pid" 2>/dev/null
wait "$idle_pid" 2>/dev/null
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    grep -q "opened $work/d1.pdf" "$log" && break
    sleep 0.1
done
grep -q "opened $work/d1.pdf" "$log" || fail "the start beside idle connections did not open its file"

"$send" startup 1 >/dev/null || fail "the program did not take the closing start-up message"
wait_for_exit "$instance"
[ "$rc" = 0 ] || fail "the program ended with $rc"

# A running program that answers but does not take the command line (it has begun to close,
# say): the start says so and ends with 1, and opens no window of its own.
coproc refuser { exec "$send" refuse 60; }
refuser_pid=$refuser_PID
read -r ready <&"${refuser[0]}"
[ "${ready:-}" = ready ] || fail "the refusing program did not start"
"$prog" -i "$work/d2.pdf" 2>"$home/refused.txt"
rc=$?
[ "$rc" = 1 ] || fail "a start whose hand-over was refused ended with $rc"
grep -q "did not take this start's command line" "$home/refused.txt" ||
    fail "a start whose hand-over was refused did not say so: $(cat "$home/refused.txt")"
kill "$refuser_pid" 2>/dev/null
wait "$refuser_pid" 2>/dev/null
exit $failed
