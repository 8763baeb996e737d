#!/usr/bin/env bash
# Single instance where the runtime folder is unusual. A runtime folder that is a link to a
# private folder of the user keeps one program: a second start hands its file over and ends with
# 0. A 4 MiB hand-over, the most a message holds, is taken while every core is busy. Without
# XDG_RUNTIME_DIR, a fallback folder that others may open is refused, and the program says so in
# one line that names it, then runs on with a window of its own.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log
busy=()
at_exit() { kill "${busy[@]}" 2>/dev/null; }

python3 "$support/screen_page.py" makepdf "$home/page.pdf" 1 || exit 1
python3 "$support/screen_page.py" makepdf "$home/large.pdf" 2 || exit 1
window_pids() { wmctrl -lp 2>/dev/null | awk '{print $3}' | sort -u; }
close_program() {
    wmctrl -ic "$wid"
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "the program ended with $rc"
}

mkdir -p "$home/private"
chmod 700 "$home/private"
ln -s "$home/private" "$XDG_RUNTIME_DIR/velbrook"
"$prog" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_probe || fail "the program did not answer a second start in $wait_limit s"
"$prog" -i "$home/page.pdf"
rc=$?
[ "$rc" = 0 ] || fail "the second start beside a linked runtime folder ended with $rc"
[ "$(window_pids)" = "$pid" ] || fail "a second program window appeared: $(wmctrl -lp)"
grep -q "single instance is off" "$log" && fail "the linked runtime folder was refused: $(cat "$log")"

for _ in $(seq 1 "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
done
answer=$("$send" handover "$home/large.pdf" $((4 << 20)))
kill "${busy[@]}" 2>/dev/null
busy=()
[ "$answer" = 1 ] || fail "the 4 MiB hand-over was answered '${answer:-nothing}'"
close_program

unset XDG_RUNTIME_DIR
fallback=$TMPDIR/velbrook-runtime-$(id -u)
mkdir -p "$fallback"
chmod 777 "$fallback"
"$prog" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the program did not run on without its runtime folder"
close_program
# The program's own line; the application log's copy of it may follow on standard error too.
said=$(grep -c "^penvale: single instance is off" "$log")
[ "$said" = 1 ] || fail "the refused folder was reported $said times: $(cat "$log")"
grep "^penvale: single instance is off" "$log" | grep -qF "$fallback" ||
    fail "the report does not name $fallback: $(cat "$log")"
grep -rqs --include=AppLog.txt "single instance is off" "$home" ||
    fail "the application log does not have the report"
exit 0
