#!/usr/bin/env bash
# SIGTERM at any moment of a start ends it in order, while every core is busy: a plain start, one
# that opens a long document, one that converts it and one that runs a script, each signalled
# first with the signals as a user's shell leaves them (so a handler taken late ends it with the
# user's 143 at once): once its trace has its start line, once its start-up has ended but before
# its window shows, and as its window shows; then 0.05, 0.3, 1 and 3 s in (signal_start, which
# holds a signal back until the program's first instruction). Each ends with 0. Its standard error holds at
# most the one line that its conversion or its scripts were not done because the program was
# closed (or where the conversion put its RTF), never a line about a file it did not try; a
# conversion either wrote its RTF or says that line. The trace shows no main window after the close
# began.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
signal_start=$(realpath "$3")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
busy=()
at_exit() { [ "${#busy[@]}" -gt 0 ] && kill "${busy[@]}" 2>/dev/null; }

python3 "$support/screen_page.py" makepdf "$home/big.pdf" 60 || exit 1
printf '<< /FileName (%s/big.pdf) >> FileOpen\n' "$home" >"$home/open.pvs"
closed_line='^penvale: (the (conversion of this start was not done|scripts of this start were not run to their end): the program was closed|The program was closed before the (conversion ended; not converted: [^ ]*/big\.pdf|scripts ended; not run: 1 of 1 commands, from FileOpen in line 1 of the script [^ ]*/open\.pvs on))\.$'

n=0
# run_case KIND MOMENT ARGUMENTS...: starts the program with the arguments and sends SIGTERM MOMENT
# seconds in, or once its trace has its start line ("traced"), its start-up ended ("started") or
# its window shows ("shown"); fails naming the case when it did not end in order.
run_case() {
    local kind=$1 moment=$2 case
    shift 2
    n=$((n + 1))
    case="$kind, SIGTERM at $moment"
    local err=$home/run$n.err trace=$home/run$n.trace
    "$send" tracelog "$trace" || fail "the trace log could not be set up"
    rm -f "$home/big.rtf"
    if [ "$moment" = traced ] || [ "$moment" = started ] || [ "$moment" = shown ]; then
        "$signal_start" --shell "$prog" "$@" 2>"$err" &
        pid=$!
        if [ "$moment" = shown ]; then
            if [ -z "$(wait_for_window "$pid")" ] && kill -0 "$pid" 2>/dev/null; then
                fail "$case: no window was shown in $wait_limit s"
            fi
        else
            local line="OnInit() - started" end=$((SECONDS + wait_limit)) seen=0
            [ "$moment" = traced ] && line=" started."
            while [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
                grep -qsF "$line" "$trace" && seen=1 && break
                sleep 0.01
            done
            [ "$seen" = 1 ] || ! kill -0 "$pid" 2>/dev/null ||
                fail "$case: the trace had no \"$line\" in $wait_limit s"
        fi
        kill -TERM "$pid" 2>/dev/null
        wait_for_exit "$pid"
    else
        "$signal_start" "$moment" "$prog" "$@" 2>"$err"
        rc=$?
    fi
    [ "$rc" = 0 ] || fail "$case: ended with $rc: $(cat "$err")"
    local other
    other=$(grep -v -E "$closed_line" "$err" | grep -v -F "big.rtf")
    [ -z "$other" ] || fail "$case: standard error says more than it may: $other"
    [ "$(grep -c -E "$closed_line" "$err")" -le 1 ] || fail "$case: the close was said more than once: $(cat "$err")"
    if [ "$kind" = "-c" ]; then
        local said=0
        grep -q -E "$closed_line" "$err" && said=1
        if [ -s "$home/big.rtf" ]; then
            [ "$said" = 0 ] || fail "$case: the RTF was written and said not to be: $(cat "$err")"
        else
            [ "$said" = 1 ] || fail "$case: no RTF and no word why: $(cat "$err")"
        fi
    fi
    if [ -e "$trace" ]; then
        # The close begins on the GUI thread, which also shows the window: their lines are in order.
        awk '/< Application::CloseApplication\(\)|closed by a signal/ {c = 1} c && /main window shown/ {exit 1}' "$trace" ||
            fail "$case: the main window was shown after the close began: $(grep -E "CloseApplication|closed|shown" "$trace")"
    fi
    rm -f "$err" "$trace"
}

for _ in $(seq 1 "$(nproc)"); do
    (
        end=$((SECONDS + 3600))
        while [ "$SECONDS" -lt "$end" ]; do :; done
    ) &
    busy+=($!)
done
for moment in traced started shown 0.05 0.3 1 3; do
    run_case plain "$moment"
    run_case "-i" "$moment" -i "$home/big.pdf"
    run_case "-c" "$moment" -c "$home/big.pdf"
    run_case "-f script" "$moment" -i "$home/open.pvs" -f script
done
exit 0
