#!/usr/bin/env bash
# In Russian (LANG=ru_RU.UTF-8, a fresh user folder) the engine's boxes speak Russian, driven with
# real keys: the message about a handed-over file that is no PDF, the replace question of Save As
# over an existing file (answered "Да"), the save question when a changed document is closed with
# Ctrl+W (answered "Не сохранять" by its mnemonic), and F1's help window at its first Russian
# page. A box's text is read as a user copies it: Tab puts the focus on its label, which selects
# the whole text (the PRIMARY selection, read by read_selection).
set -u
prog=$1
read_selection=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
log=$home/stderr.log

provide_locale ru_RU
export LANG=ru_RU.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
# The file chooser keeps its settings; without a session bus they stay in memory.
export GSETTINGS_BACKEND=memory
# A Russian keyboard layout beside the English one, for the Russian mnemonics.
setxkbmap -layout us,ru || fail "setxkbmap failed"

# Waits until the active window is none of the windows $@ (ids as wmctrl gives them) and prints
# it; fails naming $1 when it does not come.
wait_for_box() {
    local what=$1 active= w other
    shift
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        active=$(xdotool getactivewindow 2>/dev/null)
        other=$active
        for w in "$@"; do
            [ "$active" = "$((w))" ] && other=
        done
        [ -n "$other" ] && echo "$other" && return 0
        sleep 0.05
    done
    fail "$what: no box came to the front: $(wmctrl -l)"
}

python3 "$support/screen_page.py" makepdf "$home/good.pdf" 2 || exit 1
python3 "$support/screen_page.py" makepdf "$home/one.pdf" 1 || exit 1
printf 'no PDF at all\n' >"$home/bad.pdf"
"$prog" -i "$home/good.pdf" 2>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
[ -n "$(find_page)" ] || fail "the document did not open"

# A file handed over by a second start that is no PDF.
"$prog" -i "$home/bad.pdf" 2>"$home/second.txt" &
second=$!
wait_for_windows 2 || fail "no message showed for the file that is no PDF"
wait_for_box "the file that is no PDF" "$wid" >/dev/null
expect_box_text "Файл не является документом PDF или не может быть прочитан." "the file that is no PDF" line
xdotool key --clearmodifiers Return
wait_for_windows 1 || fail "the message about the file that is no PDF did not close"
wait_for_exit "$second"
[ "$rc" = 2 ] || fail "the start whose file did not open ended with $rc"

# Insert > Watermark (Alt+А, В) with the dialog's own text changes the document.
watermark() {
    wait_until_active "$wid" || fail "the main window did not become active"
    xdotool key --clearmodifiers alt+Cyrillic_a Cyrillic_ve
    wait_for_windows 2 || fail "Insert > Watermark did not open its dialog"
    wait_for_box "Insert > Watermark" "$wid" >/dev/null
    xdotool key --clearmodifiers Return
    wait_for_windows 1 || fail "the watermark dialog did not close"
}
watermark

# File > Save As (Alt+Ф, К) in the document's folder under the name of another file there: the
# replace question, answered "Да" (Alt+Д). The chooser's completion list pops up once the typed
# name is a file's, and takes a Return that comes as it does; so the file is put there only
# after the name is typed, before Return.
wait_until_active "$wid" || fail "the main window did not become active"
xdotool key --clearmodifiers alt+Cyrillic_ef Cyrillic_ka
chooser=$(wait_for_named "Сохранить документ как")
[ -n "$chooser" ] || fail "File > Save As did not open the chooser titled in Russian: $(wmctrl -l)"
wait_for_focus "$chooser" || fail "the chooser did not get the focus"
xdotool key --clearmodifiers ctrl+a
xdotool type --clearmodifiers --delay 20 "other.pdf"
cp "$home/one.pdf" "$home/other.pdf"
before=$(md5sum <"$home/other.pdf")
xdotool key --clearmodifiers Return
wait_for_box "Save As over an existing file" "$wid" "$chooser" >/dev/null
expect_box_text "Файл $home/other.pdf уже существует. Заменить его?" "Save As over an existing file" line
xdotool key --clearmodifiers alt+Cyrillic_de
wait_for_windows 1 || fail "the replace question did not close"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(md5sum <"$home/other.pdf")" != "$before" ] && break
    sleep 0.05
done
[ "$(md5sum <"$home/other.pdf")" != "$before" ] || fail "\"Да\" did not replace the file"

# Changed again and closed with Ctrl+W: the save question, answered "Не сохранять" (Alt+Н).
watermark
saved=$(md5sum <"$home/other.pdf")
wait_until_active "$wid" || fail "the main window did not become active"
xdotool key --clearmodifiers ctrl+w
wait_for_windows 2 || fail "closing the changed document asked nothing"
wait_for_box "closing a changed document" "$wid" >/dev/null
expect_box_text "Сохранить изменения в $home/other.pdf?" "closing a changed document" line
xdotool key --clearmodifiers alt+Cyrillic_en
wait_for_windows 1 || fail "the save question did not close"
[ "$(md5sum <"$home/other.pdf")" = "$saved" ] || fail "\"Не сохранять\" saved the document"

# F1 shows the Russian help at its first page, whose title the window's title carries.
wait_until_active "$wid" || fail "the main window did not become active"
xdotool key --clearmodifiers F1
help=$(wait_for_named "Справка: Запуск Penvale")
[ -n "$help" ] || fail "F1 did not show the Russian help: $(wmctrl -l)"
wmctrl -ic "$help"
wait_for_windows 1 || fail "the help window did not close"
# With the document closed unsaved, closing the window asks nothing more.
wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
exit 0
