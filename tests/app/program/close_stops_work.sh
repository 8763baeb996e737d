#!/usr/bin/env bash
# A close signal stops a start's long work at its next step instead of waiting for all of it: a
# script of 200 watermark commands signalled once it has saved its document (its second command),
# and a -c of a short file and a 3,000-page one signalled once the short file's RTF is written.
# Each ends with 0 and says in one line what was not done: the commands from the first one not run
# (the count and the line agree) and the long file, not the short one; the script's document, once
# a watermark changed it, is kept in the recovery folder. The long PDF is made by Ghostscript at test time.
set -u
prog=$(realpath "$1")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
export LANG=C.UTF-8 LC_ALL=

# Waits until file $1 exists (the program $pid still running), else fails naming $2.
wait_for_file() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        [ -e "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "$2: the program ended first: $(cat "$log")"
        sleep 0.02
    done
    fail "$2: $1 did not appear"
}

# The script: the document saved under a name of its own, then 200 watermarks, one command a line.
log=$home/script.err
python3 "$support/screen_page.py" makepdf "$home/doc.pdf" 3 || exit 1
{
    printf '<< /FileName (%s/doc.pdf) >> FileOpen\n' "$home"
    printf '<< /FileName (%s/marked.pdf) >> FileSaveAs\n' "$home"
    for i in $(seq 200); do
        printf '<< /Text (Mark %d) >> AddWatermarkOnAllPages\n' "$i"
    done
} >"$home/marks.pvs"
"$prog" -i "$home/marks.pvs" -f script 2>"$log" &
pid=$!
wait_for_file "$home/marked.pdf" "script"
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "script: ended with $rc: $(cat "$log")"
stopped='^penvale: The program was closed before the scripts ended; not run: ([0-9]+) of 202 commands, from AddWatermarkOnAllPages in line ([0-9]+) of the script '"$home"'/marks\.pvs on\.$'
line=$(grep -E "$stopped" "$log")
[ "$(grep -c -E "$stopped" "$log")" = 1 ] || fail "script: no one line says which commands were not run: $(cat "$log")"
notrun=$(sed -E "s|$stopped|\1|" <<<"$line")
from=$(sed -E "s|$stopped|\2|" <<<"$line")
# Command n stands in line n: the first one not run and the count must agree.
[ $((notrun + from)) = 203 ] && [ "$from" -ge 3 ] ||
    fail "script: $notrun commands not run from line $from do not add up to 202: $line"
kept=$(sed -n "s|^penvale: The unsaved changes of $home/marked.pdf were kept in \(.*\)$|\1|p" "$log")
# On a busy machine the signal can come before the first watermark: the saved document is then
# unchanged and nothing is to be kept.
if [ "$from" -gt 3 ]; then
    case $kept in
    "$XDG_DATA_HOME"/Velbrook/Penvale/Recovered/marked\ *.pdf) ;;
    *) fail "script: the changed document was not kept in the recovery folder: $(cat "$log")" ;;
    esac
    [ "$(pdfinfo "$kept" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 3 ] ||
        fail "script: the kept copy $kept is no PDF of the document's 3 pages"
else
    [ -z "$kept" ] || fail "script: the unchanged document was kept as changed: $(cat "$log")"
fi
others=$(grep -v -E "$stopped" "$log" | grep -v -F "The unsaved changes of $home/marked.pdf")
[ -z "$others" ] || fail "script: standard error says more: $others"

# The conversion: a page of text, then 3,000 pages of 40 lines each.
log=$home/convert.err
python3 "$support/screen_page.py" makepdf "$home/short.pdf" 1 || exit 1
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$home/long.pdf" -c "/Helvetica findfont 7 scalefont setfont
    1 1 3000 { /page exch def 0 1 39 { /row exch def 20 780 row 18 mul sub moveto
    (Page ) show page 8 string cvs show ( row ) show row 8 string cvs show
    ( of words that a conversion takes out of the page one by one) show } for showpage } for" ||
    fail "Ghostscript did not make the long PDF"
[ "$(pdfinfo "$home/long.pdf" | awk '/^Pages:/ {print $2}')" = 3000 ] || fail "the long PDF has not 3000 pages"
"$prog" -c "$home/short.pdf" "$home/long.pdf" 2>"$log" &
pid=$!
wait_for_file "$home/short.rtf" "conversion"
kill -TERM "$pid"
wait_for_signal_close "$pid" "$log"
[ "$rc" = 0 ] || fail "conversion: ended with $rc: $(cat "$log")"
expected="penvale: The text was saved as $home/short.rtf
penvale: The program was closed before the conversion ended; not converted: $home/long.pdf."
[ "$(cat "$log")" = "$expected" ] || fail "conversion: standard error is
$(cat "$log")
and not
$expected"
[ ! -e "$home/long.rtf" ] || fail "conversion: a long.rtf was written though the conversion was stopped"
leftover=$(find "$home" -maxdepth 1 -name '.long.rtf.*')
[ -z "$leftover" ] || fail "conversion: the unfinished RTF stayed: $leftover"
exit 0
