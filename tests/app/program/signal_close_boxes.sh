#!/usr/bin/env bash
# SIGTERM closes the program whatever is on screen. With the message box about a handed-over file
# that is no PDF, with the Options dialog, and with a layout that cannot be written (whose
# failure the close would report in a box) it ends with 0, its layout written where it can
# be and the failure on standard error. A start whose file was still waiting behind the dialog
# becomes the program once it has ended and opens its file, and the start whose file failed ends
# with 2. A signal the program was started with ignored (nohup's SIGHUP, a background job's
# SIGINT) does not close it.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
. "$support/options_dialog.sh"
workspace=$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml
log=$home/stderr.log
trace=$home/trace.log
"$send" tracelog "$trace" || fail "the trace log could not be set up"

# Starts the program and waits until it answers a second start; sets pid and wid.
start_program() {
    rm -f "$workspace"
    "$prog" 2>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid")
    [ -n "$wid" ] || fail "the main window did not appear"
    wait_for_probe || fail "the program did not answer the probe"
}
# Waits up to a minute until process $1 shows $2 windows.
wait_for_windows_of() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ "$(wmctrl -lp | awk -v p="$1" '$3 == p' | wc -l)" -ge "$2" ] && return 0
        sleep 0.05
    done
    return 1
}
# Sends SIGTERM to the program and checks that it ends with 0 (or by the close's watchdog: what the
# close kept is checked after).
close_by_signal() {
    kill -TERM "$pid"
    wait_for_signal_close "$pid" "$log"
    [ "$rc" = 0 ] || fail "$1: the program ended with $rc after SIGTERM"
}

python3 "$support/screen_page.py" makepdf "$home/good.pdf" 1 || exit 1
printf 'no PDF at all\n' >"$home/bad.pdf"

# The engine's message box about a handed-over file.
start_program
"$prog" -i "$home/bad.pdf" 2>"$home/second.txt" &
second=$!
wait_for_windows_of "$pid" 2 || fail "no message box showed for the file that is no PDF"
close_by_signal "with the message box open"
[ -s "$workspace" ] || fail "with the message box open: the layout was not saved"
wait_for_exit "$second"
[ "$rc" = 2 ] || fail "the start whose file did not open ended with $rc"

# The Options dialog, with a start's file waiting behind it.
start_program
options=$(open_options_dialog "$wid")
[ -n "$options" ] || fail "the Options dialog did not open"
queued() { grep -c "a handed-over command line is queued" "$trace"; }
before=$(queued)
"$prog" -i "$home/good.pdf" 2>"$home/waiting.txt" &
waiting=$!
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(queued)" -gt "$before" ] && break
    sleep 0.05
done
[ "$(queued)" -gt "$before" ] || fail "the start's command line was not queued"
close_by_signal "with the Options dialog open"
[ -s "$workspace" ] || fail "with the Options dialog open: the layout was not saved"
# The closed program never began the waiting start's work: that start becomes the program and
# opens its file itself, never having said that its work was taken.
pid=$waiting
[ -n "$(wait_for_window "$pid")" ] || fail "the start whose file waited did not start in full: $(cat "$home/waiting.txt")"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ] && ! grep -q "opened $home/good.pdf" "$trace"; do
    sleep 0.05
done
grep -q "opened $home/good.pdf" "$trace" || fail "the start whose file waited did not open it"
grep -q "took" "$home/waiting.txt" && fail "the start whose file waited said it was taken: $(cat "$home/waiting.txt")"
close_by_signal "the start that became the program"

# A close signal the program was started with ignored stays ignored, the others are taken: a
# hang-up under nohup, a Ctrl+C to a job in this script's background (which the shell starts with
# SIGINT ignored). After it the program still takes a start's file, and SIGTERM closes it as ever.
for row in "nohup HUP 1" "background INT 2"; do
    read -r how sig number <<<"$row"
    case $how in
    nohup) nohup "$prog" 2>"$log" & ;;
    background) "$prog" 2>"$log" & ;;
    esac
    pid=$!
    [ -n "$(wait_for_window "$pid")" ] || fail "$how: the main window did not appear"
    wait_for_probe || fail "$how: the program did not answer the probe"
    ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status")
    (((0x$ignored >> (number - 1)) & 1)) || fail "$how: SIG$sig is not ignored any more (SigIgn $ignored)"
    kill -"$sig" "$pid"
    timeout 60 "$prog" -i "$home/good.pdf" 2>"$home/after.txt" ||
        fail "$how: after SIG$sig the program did not take a file: $(cat "$home/after.txt")"
    kill -0 "$pid" 2>/dev/null || fail "$how: the program ended on SIG$sig"
    close_by_signal "$how"
    grep -q "signal $number: closing" "$trace" && fail "$how: the program closed on SIG$sig"
done

# A layout that cannot be written (a folder stands in its place, which no rename replaces): the
# close reports the failure without waiting for a button.
start_program
mkdir -p "$workspace/in the way"
close_by_signal "with the layout unwritable"
grep -q "could not be saved to $workspace" "$log" ||
    fail "the save failure was not reported on standard error: $(cat "$log")"
exit 0
