#!/usr/bin/env bash
# A script file that cannot be read fails its start: {missing, a FIFO, a folder, one its user may
# not read} x {alone, between two readable scripts} x {a start of its own, handed to a running
# program}. Each row ends with 2 and says in one line which file and the system's reason, and,
# between others, that no script ran; the readable ones run nothing (each would save a file). As
# root the program runs without the capabilities that let root read any file; where that cannot be
# arranged the unreadable rows are left out, and the test ends as skipped (77) once the others pass.
set -u
prog=$(realpath "$1")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
export LANG=C.UTF-8 LC_ALL=

# The C library's words for error number $1 (the program's reason).
system_reason() {
    python3 -c 'import os, sys; print(os.strerror(int(sys.argv[1])))' "$1"
}

launch=()
kinds="missing fifo folder unreadable"
skipped=0
if [ "$(id -u)" = 0 ]; then
    launch=(setpriv --bounding-set=-dac_override,-dac_read_search)
    printf 'secret\n' >"$home/probe" && chmod 000 "$home/probe"
    if ! command -v setpriv >/dev/null || "${launch[@]}" cat "$home/probe" >/dev/null 2>&1; then
        echo "skipped: the unreadable rows (root reads every file, and setpriv cannot take that from it)" >&2
        launch=()
        kinds="missing fifo folder"
        skipped=1
    fi
fi

python3 "$support/screen_page.py" makepdf "$home/doc.pdf" 1 || exit 1
# A readable script saves the document under its own name: any file out-*.pdf means one ran.
good() {
    printf '<< /FileName (%s/doc.pdf) >> FileOpen\n<< /FileName (%s/out-%s.pdf) >> FileSaveAs\n' \
        "$home" "$home" "$1" >"$home/$1.pvs"
    echo "$home/$1.pvs"
}
# The unreadable script of kind $1, made afresh; prints its name.
bad() {
    local file=$home/bad-$1.pvs
    rm -rf "$file"
    case $1 in
    missing) ;;
    fifo) mkfifo "$file" ;;
    folder) mkdir "$file" ;;
    unreadable) good unread >/dev/null && mv "$home/unread.pvs" "$file" && chmod 000 "$file" ;;
    esac
    echo "$file"
}
reason() {
    case $1 in
    missing) echo "the file cannot be opened ($(system_reason 2))." ;;
    fifo) echo "the file cannot be read: it is a pipe, a device or a socket, not a regular file." ;;
    folder) echo "the file cannot be opened ($(system_reason 21))." ;;
    unreadable) echo "the file cannot be opened ($(system_reason 13))." ;;
    esac
}

# Row: kind $1, company $2 (alone, among), start $3 (own, handed). A row that fails says why and
# the others still run.
failed=0
row() {
    local kind=$1 company=$2 start=$3 file said expected scripts problem=
    local name="$kind $company $start"
    file=$(bad "$kind")
    if [ "$company" = alone ]; then
        scripts=("$file")
        expected="penvale: The script $file was not run: $(reason "$kind")"
    else
        scripts=("$(good first)" "$file" "$(good third)")
        expected="penvale: The script $file was not run: $(reason "$kind") No script of this start was run."
    fi
    said=$home/said.txt
    "${launch[@]}" "$prog" -i "${scripts[@]}" -f script 2>"$said" &
    local start_pid=$!
    wait_for_exit "$start_pid"
    if [ "$rc" != 2 ]; then
        problem="the start ended with $rc"
    elif [ "$(cat "$said")" != "$expected" ]; then
        problem="standard error is not \"$expected\""
    fi
    # The running program tells its user too.
    if [ "$start" = handed ] && wait_for_windows 2; then
        xdotool key --clearmodifiers Return
        wait_for_windows 1 || fail "$name: the message did not close"
    elif [ "$start" = handed ] && [ -z "$problem" ]; then
        problem="the running program showed no message"
    fi
    local ran
    ran=$(find "$home" -maxdepth 1 -name 'out-*.pdf')
    [ -z "$ran" ] || problem="${problem:+$problem; }a readable script ran: $ran"
    rm -f "$home"/out-*.pdf
    if [ -n "$problem" ]; then
        echo "$name: $problem; standard error: $(cat "$said")" >&2
        failed=1
    fi
}

for kind in $kinds; do
    for company in alone among; do
        row "$kind" "$company" own
    done
done

log=$home/running.err
"${launch[@]}" "$prog" -i "$home/doc.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the running program showed no window"
for kind in $kinds; do
    for company in alone among; do
        row "$kind" "$company" handed
    done
done
kill -0 "$pid" 2>/dev/null || fail "the running program ended"
kill -TERM "$pid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the running program ended with $rc: $(cat "$log")"
[ "$failed" = 0 ] && [ "$skipped" = 1 ] && exit 77
exit "$failed"
