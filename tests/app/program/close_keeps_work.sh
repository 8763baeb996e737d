#!/usr/bin/env bash
# A close loses nothing the user did not choose to lose. Exit (Ctrl+Q) with an unchanged and a
# changed document asks about the changed one before closing any, and Cancel (Escape) leaves both
# open. SIGTERM, SIGINT and SIGHUP with a changed document end the program, the layout saved and
# well-formed, no tracer block in /dev/shm and no working copy in the temporary folder; the changed
# document's working copy is kept in the recovery folder, named on standard error, and opens as a
# PDF with the change. What was kept decides, not whether the close beat its watchdog.
set -u
prog=$(realpath "$1")
send=$(realpath "$2")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

fresh_user() {
    user=$home/user$1
    use_user_folders "$user"
    log=$user/stderr.log
    trace=$user/trace.log
    workspace=$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml
    "$send" tracelog "$trace" || fail "the trace log could not be set up"
    python3 "$support/screen_page.py" makepdf "$user/good.pdf" 1 || exit 1
    python3 "$support/screen_page.py" makepdf "$user/other.pdf" 1 || exit 1
    python3 "$support/screen_page.py" makepdf "$user/more.pdf" 1 || exit 1
    python3 "$support/screen_page.py" makepdf "$user/last.pdf" 1 || exit 1
}
# Changes the active document as a user's script would: the pages of more.pdf are added to it.
change_active_document() {
    printf '<< /FileName (%s/more.pdf) >> InsertPages\n' "$user" >"$user/change.pvs"
    "$prog" -i "$user/change.pvs" -f script 2>"$user/change.txt" ||
        fail "the document could not be changed: $(cat "$user/change.txt")"
}

# Exit with an unchanged and a changed document, then Cancel.
fresh_user exit
start_showing_document -i "$user/good.pdf"
"$prog" -i "$user/other.pdf" || fail "the second document did not open"
change_active_document
wait_until_active "$wid" || fail "the main window did not become active"
xdotool key --clearmodifiers ctrl+q
wait_for_windows 2 || fail "Exit asked nothing about the changed document"
xdotool key --clearmodifiers Escape
wait_for_windows 1 || fail "the question did not close on Escape"
timeout 60 "$prog" -i "$user/last.pdf" 2>"$user/last.txt" || fail "after Cancel the program did not take a file: $(cat "$user/last.txt")"
grep -q "opened $user/last.pdf (3 documents open)" "$trace" ||
    fail "Cancel did not keep both documents open: $(grep "Application - opened" "$trace")"
kill -0 "$pid" 2>/dev/null || fail "the program ended after Cancel"
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "the program ended with $rc after Cancel and SIGTERM"

# A close signal with a changed document, sent as a terminal or a logout would.
launch_with=(env --default-signal)
for sig in TERM INT HUP; do
    fresh_user "$sig"
    start_showing_document -i "$user/good.pdf"
    change_active_document
    rm -f "$workspace"
    kill -"$sig" "$pid"
    wait_for_signal_close "$pid" "$log"
    [ "$rc" = 0 ] || fail "SIG$sig: the program ended with $rc: $(cat "$log")"
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$workspace" 2>/dev/null ||
        fail "SIG$sig: workspace.xml was not written well-formed"
    [ -e "/dev/shm/TarvoTracerSharedMemory$pid" ] && fail "SIG$sig: the tracer block stayed in /dev/shm"
    left=$(find "$TMPDIR" -type f)
    [ -z "$left" ] || fail "SIG$sig: files stayed in the temporary folder: $left"
    kept=$(sed -n "s|^penvale: The unsaved changes of $user/good.pdf were kept in \(.*\)$|\1|p" "$log")
    [ -n "$kept" ] || fail "SIG$sig: standard error does not name the kept copy: $(cat "$log")"
    case $kept in
    "$XDG_DATA_HOME"/Velbrook/Penvale/Recovered/good\ 20[0-9][0-9]-[0-9][0-9]-[0-9][0-9]\ *.pdf) ;;
    *) fail "SIG$sig: the kept copy $kept is not in the recovery folder under the document's name and the time" ;;
    esac
    pages=$(pdfinfo "$kept" 2>/dev/null | awk '/^Pages:/ {print $2}')
    [ "$pages" = 2 ] || fail "SIG$sig: the kept copy does not open as the changed PDF (pages: ${pages:-none})"
done
exit 0
