#!/usr/bin/env bash
# help_book.sh <msiexec> <package> <help>: the help book of a language's row (its help column
# <help>) installed with the product package by an ordinary user through msiexec, and opened by F1
# in the installed program started under the row's locale in a fresh user folder: the help window
# shows the book's first page (the default topic of docs/<help>/penvale.hhp), whose title its own
# title carries. Skips (77) where the row's locale cannot be made.
set -u
msiexec=$1
package=$2
help=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
. "$root/tests/support/program_env.sh"
log=$home/stderr.log

canonical=$(awk -F'|' -v h="$help" '/^[0-9]/ { gsub(/ /, ""); if ($9 == h) { print $2; exit } }' \
    "$root/resources/lang/languages.txt")
[ -n "$canonical" ] || fail "no row of the language table names the help $help"
topic=$(sed -n 's/^Default topic=//p' "$root/docs/$help/penvale.hhp" | tr -d '\r')
title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$root/docs/$help/$topic" 2>/dev/null | head -n1)
[ -n "$title" ] || fail "docs/$help/penvale.hhp names no first page with a title"

provide_locale "$canonical"
# No printer spooler of the machine is asked.
export CUPS_SERVER=$home/no-cups.sock
target=$home/opt/penvale
"$msiexec" /i "$package" /qn TARGETDIR="$target" ALLUSERS="" PRINTER_DRIVER=1 /l*v "$home/install.log" ||
    fail "the package did not install: $(cat "$home/install.log")"
[ -f "$target/docs/$help/index.chm" ] || fail "the package did not install docs/$help/index.chm"

LANG=$canonical.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$target/penvale" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the installed program's main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
xdotool key --clearmodifiers F1
# The help window's title is the page's after a word of the language ("Help: ", "Справка: ").
book=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    book=$(wmctrl -l | awk -v t="$title" '{ n = $0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", n)
                                            if (length(n) > length(t) && substr(n, length(n) - length(t) + 1) == t) { print $1; exit } }')
    [ -n "$book" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$book" ] || fail "F1 opened no help window titled with \"$title\": $(wmctrl -l)"
wmctrl -ic "$book"
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
[ -s "$log" ] && fail "the program wrote to standard error:"
exit 0
