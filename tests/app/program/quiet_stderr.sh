#!/usr/bin/env bash
# A plain run writes nothing to standard error that a user does not need: opened with a file, a
# file handed over by a second start, Options opened, F1 in it, Escape closing the help and the
# dialog, the window closed. No toolkit debug line ("... lost focus even though it didn't have
# it"), no translation trace ("(i18n) ... not found"), no GTK or GLib warning.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
. "$support/options_dialog.sh"
log=$home/stderr.log
export GSETTINGS_BACKEND=memory

python3 "$support/screen_page.py" makepdf "$home/first.pdf" 2 || exit 1
python3 "$support/screen_page.py" makepdf "$home/second.pdf" 1 || exit 1
"$prog" -i "$home/first.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
[ -n "$(find_page)" ] || fail "the document did not open"

"$prog" -i "$home/second.pdf" 2>>"$log"
[ "$?" = 0 ] || fail "the second start did not hand its file over"

dialog=$(open_options_dialog "$wid")
[ -n "$dialog" ] || fail "Options did not open"
wait_for_focus "$dialog" || fail "Options did not get the focus"
xdotool key --clearmodifiers F1
help=$(wait_for_help)
[ -n "$help" ] || fail "F1 in Options showed no help: $(wmctrl -l)"
wait_for_focus "$help" || wmctrl -ia "$help"
wait_for_focus "$help" || fail "the help window did not get the focus"
xdotool key --clearmodifiers Escape
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wmctrl -l | grep -q "Help: " || break
    sleep 0.05
done
wmctrl -l | grep -q "Help: " && fail "Escape did not close the help window"
wmctrl -ia "$dialog"
wait_for_focus "$dialog" || fail "Options did not get the focus back"
xdotool key --clearmodifiers Escape
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wmctrl -l | awk '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); print t}' | grep -qx "Options" || break
    sleep 0.05
done
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"

noise=$(grep -E "lost focus|\(i18n\)|not found in|Gtk-|GLib-|GLib-GObject|Pango-|GdkPixbuf-|CRITICAL|WARNING \*\*" "$log")
[ -z "$noise" ] || fail "standard error carries lines no user needs:
$noise"
exit 0
