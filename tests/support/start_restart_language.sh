#!/usr/bin/env bash
# Switches the program to Russian through the Options dialog's General page with real keys,
# accepts "Restart now", and checks that the program comes back in Russian (the Options dialog's
# title) and ends with 0 when its window is closed. The dialog is opened as a user does from the
# keyboard: Tools > Options through the menu bar's mnemonics (Alt+T, O; in Russian Alt+Е, П).
set -u
prog=$1
. "$(dirname "$0")/program_env.sh"

fail() {
    echo "$*" >&2
    [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
    exit 1
}

# A Russian keyboard layout beside the English one, for the Russian menu's mnemonics.
setxkbmap -layout us,ru || fail "setxkbmap failed"

"$prog" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
xdotool key --clearmodifiers alt+t o
options=$(wait_for_named "Options")
[ -n "$options" ] || fail "Tools > Options did not open the Options dialog"
wait_for_focus "$options" || fail "the Options dialog did not get the focus"
# The General page shows first with the focus in the pages tree; Tab moves it to the page's
# language box, whose list opens with Alt+Down. It lists by number the languages whose catalogue is
# beside the program (the table's rows offered always or with a source): Russian is as many rows
# down from English as the table has offered rows between them. Then OK.
table=$(dirname "$0")/../../resources/lang/languages.txt
downs=$(awk -F'|' '/^[0-9]/ { gsub(/ /, ""); if ($7 == "always" || $8 != "-") { n++; if ($1 == 56) en = n; if ($1 == 156) ru = n } }
                   END { print ru - en }' "$table")
[ "${downs:-0}" -gt 0 ] || fail "the language table has no offered Russian after English: $table"
xdotool key --clearmodifiers Tab alt+Down $(printf 'Down %.0s' $(seq "$downs")) Return Return
restart=$(wait_for_named "Penvale - Restart")
[ -n "$restart" ] || fail "no restart was offered"
wait_for_focus "$restart" || fail "the restart prompt did not get the focus"
xdotool key --clearmodifiers Return

# The program closes in order and starts itself again in the same process (its window is new).
old=$wid
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wmctrl -l 2>/dev/null | awk '{print $1}' | grep -qx "$old" || break
    sleep 0.05
done
wmctrl -l 2>/dev/null | awk '{print $1}' | grep -qx "$old" && fail "the program did not close for the restart"
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the program did not come back"
wait_for_focus "$wid" || fail "the restarted window did not get the focus"
options_ini=$(find "$XDG_CONFIG_HOME" -name options.ini | head -n1)
grep -q '^locale=Russian' "$options_ini" || fail "options.ini does not name Russian"
xdotool key --clearmodifiers alt+Cyrillic_ie Cyrillic_pe
russian=$(wait_for_named "Параметры")
[ -n "$russian" ] || fail "the Options dialog is not in Russian: $(wmctrl -l)"
wait_for_focus "$russian" || fail "the Russian Options dialog did not get the focus"
xdotool key --clearmodifiers Escape
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wmctrl -l 2>/dev/null | awk '{print $1}' | grep -qx "$russian" || break
    sleep 0.05
done
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || echo "the restarted program ended with $rc" >&2
exit "$rc"
