#!/usr/bin/env bash
# What a start says on standard error names its cause, once, in the user's language, in English
# and in Russian: a conversion of a file that is no PDF (its box names the cause too), of a pattern
# that matches nothing (exit 2) and of a good file (where its text went), each as a start of its
# own and handed over; -help without a help viewer and a start without a display (exit 1, one
# line each, the toolkit's own line held back); and a start handed to a
# program that another start's box holds, which says at once that it waits. The texts are
# literals; a Russian line holds no English word besides file names.
set -u
prog=$1
send=$2
read_selection=$3
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

provide_russian_locale
unset LC_ALL LC_MESSAGES LANGUAGE

# Standard error of row $1 ($2, the file) is exactly the lines $3...: each message once, nothing else.
expect_stderr() {
    local row=$1 file=$2 seen
    shift 2
    seen=$(cat "$file")
    [ "$seen" = "$(printf '%s\n' "$@")" ] || fail "$row: standard error is
$seen
and not
$(printf '%s\n' "$@")"
    # Russian rows: nothing English but file names, the program's name, "PDF" and "DISPLAY".
    if [ "$lang" = ru ]; then
        local english
        english=$(sed -e "s|$user/[^ :]*||g" -e "s|([^)]*)||g" -e 's|^penvale: ||' -e 's|PDF||g' -e 's|DISPLAY||g' "$file" |
            grep -oE '[A-Za-z]{2,}')
        [ -z "$english" ] || fail "$row: English in the Russian message: $english"
    fi
}
# Waits until file $1 holds the line $2 (the start that writes it still running).
wait_for_line() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -qxF -- "$2" "$1" && return 0
        sleep 0.05
    done
    fail "$3: \"$2\" was not said: $(cat "$1")"
}

for lang in en ru; do
    user=$home/$lang
    use_user_folders "$user"
    log=$user/running.log
    if [ "$lang" = en ]; then
        export LANG=C.UTF-8
        written="penvale: The text was saved as $user/good.rtf"
        notpdf="penvale: $user/bad.pdf: The file is not a PDF document or cannot be read."
        nothing="penvale: Nothing to convert: no file matches $user/none*.pdf."
        waits="penvale: the running program took this start's command line and waits for its user to answer a question or close a dialog."
        done_line="penvale: the running program did this start's work."
        nodisplay="penvale: cannot start: no window can be opened (no display could be reached; is DISPLAY set?)."
        help='^penvale: cannot show the help: (no program to show .* is installed \(.*\)|the help file .* is missing)\.$'
    else
        export LANG=ru_RU.UTF-8
        written="penvale: Текст сохранён в файл $user/good.rtf"
        notpdf="penvale: $user/bad.pdf: Файл не является документом PDF или не может быть прочитан."
        nothing="penvale: Нечего преобразовывать: ни один файл не подходит под $user/none*.pdf."
        waits="penvale: запущенная программа приняла командную строку этого запуска и ждёт, пока пользователь ответит на вопрос или закроет диалог."
        done_line="penvale: запущенная программа выполнила работу этого запуска."
        nodisplay="penvale: не удаётся запуститься: нельзя открыть ни одного окна (дисплей недоступен; задана ли переменная DISPLAY?)."
        help='^penvale: не удаётся показать справку: (не установлена программа для просмотра .* \(.*\)|файла справки .* нет)\.$'
    fi
    python3 "$support/screen_page.py" makepdf "$user/good.pdf" 1 || exit 1
    printf 'no PDF at all\n' >"$user/bad.pdf"

    # Starts of their own.
    "$prog" -c "$user/good.pdf" 2>"$user/own_good.txt"
    rc=$?
    [ "$rc" = 0 ] || fail "$lang own conversion: ended with $rc"
    [ -s "$user/good.rtf" ] || fail "$lang own conversion: no text was written"
    expect_stderr "$lang own conversion" "$user/own_good.txt" "$written"
    rm -f "$user/good.rtf"

    "$prog" -c "$user/bad.pdf" 2>"$user/own_bad.txt" &
    pid=$!
    wait_for_windows 2 || fail "$lang own conversion of no PDF: no box"
    expect_box_text "${notpdf#penvale: $user/bad.pdf: }" "$lang own conversion of no PDF"
    xdotool key --clearmodifiers Return
    wait_for_exit "$pid"
    pid=
    [ "$rc" = 2 ] || fail "$lang own conversion of no PDF: ended with $rc"
    expect_stderr "$lang own conversion of no PDF" "$user/own_bad.txt" "$notpdf"

    timeout 60 "$prog" -c "$user/none*.pdf" 2>"$user/own_none.txt"
    rc=$?
    [ "$rc" = 2 ] || fail "$lang own conversion of nothing: ended with $rc"
    expect_stderr "$lang own conversion of nothing" "$user/own_none.txt" "$nothing"

    # No desktop file names a viewer for the help.
    mkdir -p "$user/no-viewers"
    XDG_DATA_DIRS=$user/no-viewers timeout 60 "$prog" -help 2>"$user/help.txt"
    rc=$?
    [ "$rc" = 1 ] || fail "$lang help: ended with $rc: $(cat "$user/help.txt")"
    [ "$(wc -l <"$user/help.txt")" = 1 ] && grep -qE -- "$help" "$user/help.txt" ||
        fail "$lang help: standard error is: $(cat "$user/help.txt")"

    env -u DISPLAY timeout 60 "$prog" -i "$user/good.pdf" 2>"$user/nodisplay.txt"
    rc=$?
    [ "$rc" = 1 ] || fail "$lang start without a display: ended with $rc"
    expect_stderr "$lang start without a display" "$user/nodisplay.txt" "$nodisplay"

    # Handed over to a running program.
    start_showing_document -i "$user/good.pdf"
    timeout 60 "$prog" -c "$user/good.pdf" 2>"$user/handed_good.txt"
    rc=$?
    [ "$rc" = 0 ] || fail "$lang handed conversion: ended with $rc"
    expect_stderr "$lang handed conversion" "$user/handed_good.txt" "$written"

    timeout 60 "$prog" -c "$user/none*.pdf" 2>"$user/handed_none.txt"
    rc=$?
    [ "$rc" = 2 ] || fail "$lang handed conversion of nothing: ended with $rc"
    expect_stderr "$lang handed conversion of nothing" "$user/handed_none.txt" "$nothing"
    # The running program tells its user in a box, which holds the next start's work: that start
    # says at once that it waits, and ends once the box is answered.
    wait_for_windows 2 || fail "$lang handed conversion of nothing: no box in the running program"
    "$prog" -i "$user/good.pdf" 2>"$user/held.txt" &
    held=$!
    wait_for_line "$user/held.txt" "$waits" "$lang start held by a box"
    kill -0 "$held" 2>/dev/null || fail "$lang start held by a box: it ended before the box was answered"
    expect_box_text "${nothing#penvale: }" "$lang handed conversion of nothing"
    xdotool key --clearmodifiers Return
    wait_for_exit "$held"
    [ "$rc" = 0 ] || fail "$lang start held by a box: ended with $rc"
    expect_stderr "$lang start held by a box" "$user/held.txt" "$waits" "$done_line"

    "$prog" -c "$user/bad.pdf" 2>"$user/handed_bad.txt" &
    handing=$!
    wait_for_windows 2 || fail "$lang handed conversion of no PDF: no box in the running program"
    expect_box_text "${notpdf#penvale: $user/bad.pdf: }" "$lang handed conversion of no PDF"
    xdotool key --clearmodifiers Return
    wait_for_exit "$handing"
    [ "$rc" = 2 ] || fail "$lang handed conversion of no PDF: ended with $rc"
    expect_stderr "$lang handed conversion of no PDF" "$user/handed_bad.txt" "$waits" "$notpdf"

    kill -TERM "$pid"
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "$lang: the running program ended with $rc"
    pid=
done
exit 0
