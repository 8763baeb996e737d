#!/usr/bin/env bash
# The language walk of docs/dev/contributing.md, half done for German: the walk's package
# (walk.msi, with the German catalogue of tests/data/lang/de.po) installed by an ordinary user
# through msiexec, and the installed program started under LANG=de_DE.UTF-8 in a fresh user
# folder. The menu bar is read as a user reads it, by its mnemonics: German's Tools menu, "E&xtras"
# (Alt+X), holds "&Options" in English, as de.po lacks it, which opens the dialog titled "Options";
# the Help menu, which de.po leaves empty, is a standard title and so the toolkit's German "&Hilfe"
# (Alt+H), and its "&About", English, opens German "Über Penvale". A key shown raw has no mnemonic, and the menu would not open. Skips (77)
# when the de_DE.UTF-8 locale cannot be made.
set -u
msiexec=$1
package=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

provide_locale de_DE
# No printer spooler of the machine is asked.
export CUPS_SERVER=$home/no-cups.sock
target=$home/opt/penvale
"$msiexec" /i "$package" /qn TARGETDIR="$target" ALLUSERS="" PRINTER_DRIVER=1 /l*v "$home/install.log" ||
    fail "the walk's package did not install: $(cat "$home/install.log")"
[ -f "$target/lang/de/de.mo" ] || fail "the walk's package did not install the German catalogue"

LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$target/penvale" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the installed program's main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"

# Sends the keys $1 to the main window, waits for a window titled $2 to open and closes it with
# Escape; fails naming $3 when it does not open.
open_and_close() {
    wait_until_active "$wid" || fail "the main window did not become active"
    xdotool key --clearmodifiers $1
    local opened
    opened=$(wait_for_named "$2")
    [ -n "$opened" ] || fail "$3 did not open \"$2\": $(wmctrl -l)"
    wait_for_focus "$opened" || fail "\"$2\" did not get the focus"
    xdotool key --clearmodifiers Escape
    wait_for_windows 1 || fail "\"$2\" did not close"
}
open_and_close "alt+x o" "Options" "Alt+X, O (Extras > Options)"
open_and_close "alt+h a" "Über Penvale" "Alt+H, A (Help > About)"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
[ -s "$log" ] && fail "the program wrote to standard error:"
exit 0
