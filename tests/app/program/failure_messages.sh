#!/usr/bin/env bash
# What a start says on standard error names its cause, once, in the user's language, in English
# and in Russian: a conversion of a file that is no PDF (its box names the cause too), of a
# password-protected file whose password the user does not know, of a pattern that matches nothing
# (exit 2) and of a good file (where its text went), each as a start of its own and handed over; a
# conversion onto an existing RTF file, answered Yes and No (kept, exit 2), as a start of its own
# and handed over; Save As of a document whose own file was deleted meanwhile (the message names
# that file, not the target); scripts worded as a hand-over words them, at a start of their own: a
# command that does not exist, a script file that does not exist (alone, and beside another, which
# then does not run either), a watermark text that is empty; -help without a help viewer and a
# start without a display (exit 1, one line each, the toolkit's own line held back); and a start
# handed to a program that another start's box holds, which says at once that it waits, and one
# facing a program that does not answer, closed while it waits. The texts are literals; a Russian
# line holds no English word besides file names.
set -u
prog=$1
send=$2
read_selection=$3
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

provide_locale ru_RU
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
    # Russian rows: nothing English but file names, the program's name, a script's command name as
    # the script wrote it, "PDF" and "DISPLAY".
    if [ "$lang" = ru ]; then
        local english
        english=$(sed -e "s|$user/[^ :]*||g" -e "s|([^)]*)||g" -e 's|^penvale: ||' -e 's|AddWatermarkOnAllPages||g' \
            -e 's|NoSuchCommand||g' -e 's|FileSaveAs||g' -e 's|PDF||g' -e 's|DISPLAY||g' "$file" |
            grep -oE '[A-Za-z]{2,}')
        [ -z "$english" ] || fail "$row: English in the Russian message: $english"
    fi
}
# Waits until file $1 holds the line $2 (the start that writes it still running).
wait_for_line() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -qsxF -- "$2" "$1" && return 0
        sleep 0.05
    done
    fail "$3: \"$2\" was not said: $(cat "$1")"
}

# Row $1 of the table: runs the command after "--" (its standard error to a file of the row's) and
# with $3 set waits for the box it shows (in the running program $running when that is set, else in
# the start itself), checks that the box holds $3 and answers it with $answer (Return when unset),
# after the function $before_box when that is set. The command must end with $2 and its standard error must be exactly
# the lines between $3 and "--".
row() {
    local name=$1 code=$2 box=$3 said start
    shift 3
    local lines=()
    while [ "$1" != -- ]; do
        lines+=("$1")
        shift
    done
    shift
    said=$user/${name// /-}.txt
    if [ -z "$box" ]; then
        # Over at its end, or at once when it shows a window where it should fail without one.
        "$@" 2>"$said" &
        start=$!
        local pid=$start shown= end=$((SECONDS + wait_limit))
        while [ "$SECONDS" -lt "$end" ] && kill -0 "$start" 2>/dev/null; do
            shown=$(wmctrl -lp | awk -v p="$pid" '$3 == p { sub(/^([^ ]+ +){4}/, ""); print; exit }')
            [ -n "$shown" ] && break
            sleep 0.05
        done
        if [ -n "$shown" ]; then
            kill -9 "$start"
            wait "$start" 2>/dev/null
            fail "$lang $name: shows the window \"$shown\" instead of failing: $(cat "$said")"
        fi
        wait_for_exit "$start" 0  # the deadline is spent above
    else
        "$@" 2>"$said" &
        start=$!
        local pid=${running:-$start}
        wait_for_windows 2 || fail "$lang $name: no box"
        [ -n "${before_box:-}" ] && "$before_box"
        expect_box_text "$box" "$lang $name"
        xdotool key --clearmodifiers "${answer:-Return}"
        wait_for_exit "$start"
    fi
    [ "$rc" = "$code" ] || fail "$lang $name: ended with $rc: $(cat "$said")"
    expect_stderr "$lang $name" "$said" "${lines[@]}"
}
# The active window's id once it is another than $1 (empty after a minute).
other_active() {
    local end=$((SECONDS + wait_limit)) active
    while [ "$SECONDS" -lt "$end" ]; do
        active=$(xdotool getactivewindow 2>/dev/null)
        [ -n "$active" ] && [ "$active" != "$1" ] && echo "$active" && return
        sleep 0.05
    done
}
# The password question of a protected file: a wrong password, then Escape when it is asked again;
# returns once the box that follows is active.
wrong_password() {
    local first second
    first=$(other_active "")
    xdotool type --delay 20 wrong-guess
    xdotool key --clearmodifiers Return
    second=$(other_active "$first")
    [ -n "$second" ] || fail "$lang: the password was not asked again"
    xdotool key --clearmodifiers Escape
    [ -n "$(other_active "$second")" ] || fail "$lang: no box after the password question"
}

# The C library's words for error number $1 in the language of $LANG (the program's reason).
system_reason() {
    python3 -c 'import locale, os, sys; locale.setlocale(locale.LC_ALL, ""); print(os.strerror(int(sys.argv[1])))' "$1"
}

for lang in en ru; do
    user=$home/$lang
    use_user_folders "$user"
    log=$user/running.log
    if [ "$lang" = en ]; then
        export LANG=C.UTF-8
        enoent=$(system_reason 2)
        written="penvale: The text was saved as $user/good.rtf"
        notpdf="penvale: $user/bad.pdf: The file is not a PDF document or cannot be read."
        locked="penvale: $user/locked.pdf: The document is protected by a password; it cannot be converted without it."
        nothing="penvale: Nothing to convert: no file matches $user/none*.pdf."
        nomark="penvale: The command AddWatermarkOnAllPages in line 2 of the script $user/mark.pvs failed: The watermark text is empty: a watermark needs a text to put on the pages."
        replace="The file $user/good.rtf exists already. Replace it?"
        kept="penvale: $user/good.pdf was not converted: $user/good.rtf exists already and was kept."
        nocommand="penvale: The command NoSuchCommand in line 1 of the script $user/nocommand.pvs failed: there is no such command."
        noscript="penvale: The script $user/none.pvs was not run: the file cannot be opened ($enoent)."
        nonerun="$noscript No script of this start was run."
        gone="The document was not saved as $user/saved.pdf: its own file $user/gone.pdf cannot be read ($enoent)."
        gone_line="penvale: The command FileSaveAs in line 1 of the script $user/saveas.pvs failed: $gone"
        waits="penvale: the running program took this start's command line and waits for its user to answer a question or close a dialog."
        done_line="penvale: the running program did this start's work."
        held_line="penvale: the running program has a dialog open; this start's command line waits until its user closes it."
        silent="penvale: the running program (process PROCESS) does not answer; this start waits for it."
        silent_closed="penvale: this start was closed while it waited for the running program (process PROCESS); nothing of it was done."
        nodisplay="penvale: cannot start: no window can be opened (no display could be reached; is DISPLAY set?)."
        help='^penvale: cannot show the help: (no program to show .* is installed \(.*\)|the help file .* is missing)\.$'
    else
        export LANG=ru_RU.UTF-8
        enoent=$(system_reason 2)
        written="penvale: Текст сохранён в файл $user/good.rtf"
        notpdf="penvale: $user/bad.pdf: Файл не является документом PDF или не может быть прочитан."
        locked="penvale: $user/locked.pdf: Документ защищён паролем; без пароля его нельзя преобразовать."
        nothing="penvale: Нечего преобразовывать: ни один файл не подходит под $user/none*.pdf."
        nomark="penvale: Команда AddWatermarkOnAllPages в строке 2 сценария $user/mark.pvs не выполнена: Текст водяного знака пуст: для водяного знака нужен текст, который будет нанесён на страницы."
        replace="Файл $user/good.rtf уже существует. Заменить его?"
        kept="penvale: Файл $user/good.pdf не преобразован: файл $user/good.rtf уже существует и оставлен как был."
        nocommand="penvale: Команда NoSuchCommand в строке 1 сценария $user/nocommand.pvs не выполнена: такой команды нет."
        noscript="penvale: Сценарий $user/none.pvs не выполнен: файл не удаётся открыть ($enoent)."
        nonerun="$noscript Ни один сценарий этого запуска не был выполнен."
        gone="Документ не сохранён как $user/saved.pdf: его собственный файл $user/gone.pdf не удаётся прочитать ($enoent)."
        gone_line="penvale: Команда FileSaveAs в строке 1 сценария $user/saveas.pvs не выполнена: $gone"
        waits="penvale: запущенная программа приняла командную строку этого запуска и ждёт, пока пользователь ответит на вопрос или закроет диалог."
        done_line="penvale: запущенная программа выполнила работу этого запуска."
        held_line="penvale: в запущенной программе открыт диалог; командная строка этого запуска ждёт, пока пользователь его не закроет."
        silent="penvale: запущенная программа (процесс PROCESS) не отвечает; этот запуск ждёт её."
        silent_closed="penvale: этот запуск был закрыт, пока ждал запущенную программу (процесс PROCESS); ничего из него не выполнено."
        nodisplay="penvale: не удаётся запуститься: нельзя открыть ни одного окна (дисплей недоступен; задана ли переменная DISPLAY?)."
        help='^penvale: не удаётся показать справку: (не установлена программа для просмотра .* \(.*\)|файла справки .* нет)\.$'
    fi
    python3 "$support/screen_page.py" makepdf "$user/good.pdf" 1 || exit 1
    cp "$user/good.pdf" "$user/gone.pdf"
    printf 'NoSuchCommand\n' >"$user/nocommand.pvs"
    printf '<< /FileName (%s) >> FileSaveAs\n' "$user/saved.pdf" >"$user/saveas.pvs"
    printf 'no PDF at all\n' >"$user/bad.pdf"
    qpdf --encrypt open-sesame owner-key 256 -- "$user/good.pdf" "$user/locked.pdf" || exit 1
    printf '<< /FileName (%s) >> FileOpen\n<< /Text () >> AddWatermarkOnAllPages\n' "$user/good.pdf" >"$user/mark.pvs"

    # Starts of their own.
    running=
    row "own conversion" 0 "" "$written" -- "$prog" -c "$user/good.pdf"
    [ -s "$user/good.rtf" ] || fail "$lang own conversion: no text was written"
    rm -f "$user/good.rtf"
    row "own conversion of no PDF" 2 "${notpdf#penvale: $user/bad.pdf: }" "$notpdf" -- "$prog" -c "$user/bad.pdf"
    before_box=wrong_password
    row "own conversion of a protected file" 2 "${locked#penvale: $user/locked.pdf: }" "$locked" -- \
        "$prog" -c "$user/locked.pdf"
    before_box=
    row "own conversion of nothing" 2 "" "$nothing" -- "$prog" -c "$user/none*.pdf"
    # An existing RTF file is asked about, and kept on No; either way the start ends by itself.
    echo "the user's own text" >"$user/good.rtf"
    row "own conversion onto an RTF file, Yes" 0 "$replace" "$written" -- "$prog" -c "$user/good.pdf"
    [ "$(cat "$user/good.rtf")" != "the user's own text" ] || fail "$lang own conversion, Yes: not replaced"
    echo "the user's own text" >"$user/good.rtf"
    answer=Escape
    row "own conversion onto an RTF file, No" 2 "$replace" "$kept" -- "$prog" -c "$user/good.pdf"
    answer=
    [ "$(cat "$user/good.rtf")" = "the user's own text" ] || fail "$lang own conversion, No: replaced"
    rm "$user/good.rtf"
    row "own script with an empty watermark text" 2 "" "$nomark" -- "$prog" -i "$user/mark.pvs" -f script
    row "own script with a command that does not exist" 2 "" "$nocommand" -- \
        "$prog" -i "$user/nocommand.pvs" -f script
    row "own script that does not exist" 2 "" "$noscript" -- "$prog" -i "$user/none.pvs" -f script
    row "own scripts, one that does not exist" 2 "" "$nonerun" -- \
        "$prog" -i "$user/nocommand.pvs" "$user/none.pvs" -f script
    row "start without a display" 1 "" "$nodisplay" -- env -u DISPLAY "$prog" -i "$user/good.pdf"

    # No desktop file names a viewer for the help.
    mkdir -p "$user/no-viewers"
    XDG_DATA_DIRS=$user/no-viewers timeout 60 "$prog" -help 2>"$user/help.txt"
    rc=$?
    [ "$rc" = 1 ] || fail "$lang help: ended with $rc: $(cat "$user/help.txt")"
    [ "$(wc -l <"$user/help.txt")" = 1 ] && grep -qE -- "$help" "$user/help.txt" ||
        fail "$lang help: standard error is: $(cat "$user/help.txt")"

    # Handed over to a running program.
    start_showing_document -i "$user/good.pdf"
    running=$pid
    row "handed conversion" 0 "" "$written" -- "$prog" -c "$user/good.pdf"
    row "handed conversion of nothing" 2 "" "$nothing" -- "$prog" -c "$user/none*.pdf"
    # The running program tells its user in a box, which holds the next start's work: that start
    # says at once that it waits (not that its work was taken), and ends once the box is answered.
    wait_for_windows 2 || fail "$lang handed conversion of nothing: no box in the running program"
    "$prog" -i "$user/good.pdf" 2>"$user/held.txt" &
    held=$!
    wait_for_line "$user/held.txt" "$held_line" "$lang start held by a box"
    kill -0 "$held" 2>/dev/null || fail "$lang start held by a box: it ended before the box was answered"
    expect_box_text "${nothing#penvale: }" "$lang handed conversion of nothing"
    xdotool key --clearmodifiers Return
    wait_for_exit "$held"
    [ "$rc" = 0 ] || fail "$lang start held by a box: ended with $rc"
    expect_stderr "$lang start held by a box" "$user/held.txt" "$held_line" "$done_line"

    # A running program that does not answer (stopped): the start names it and waits; closed, it
    # says that nothing of it was done.
    kill -STOP "$running"
    at_exit() { kill -CONT "$running" 2>/dev/null; }
    "$prog" -i "$user/good.pdf" 2>"$user/silent.txt" &
    silent_start=$!
    wait_for_line "$user/silent.txt" "${silent//PROCESS/$running}" "$lang start facing a stopped program"
    kill -TERM "$silent_start"
    wait_for_exit "$silent_start"
    kill -CONT "$running"
    [ "$rc" = 0 ] || fail "$lang start facing a stopped program: ended with $rc after SIGTERM"
    expect_stderr "$lang start facing a stopped program" "$user/silent.txt" "${silent//PROCESS/$running}" \
        "${silent_closed//PROCESS/$running}"

    row "handed conversion of no PDF" 2 "${notpdf#penvale: $user/bad.pdf: }" "$waits" "$notpdf" -- \
        "$prog" -c "$user/bad.pdf"
    echo "the user's own text" >"$user/good.rtf"
    row "handed conversion onto an RTF file, Yes" 0 "$replace" "$waits" "$written" "$done_line" -- \
        "$prog" -c "$user/good.pdf"
    [ "$(cat "$user/good.rtf")" != "the user's own text" ] || fail "$lang handed conversion, Yes: not replaced"
    echo "the user's own text" >"$user/good.rtf"
    answer=Escape
    row "handed conversion onto an RTF file, No" 2 "$replace" "$waits" "$kept" -- "$prog" -c "$user/good.pdf"
    answer=
    [ "$(cat "$user/good.rtf")" = "the user's own text" ] || fail "$lang handed conversion, No: replaced"

    # Save As of a document whose own file went meanwhile: the box and the line name that file.
    row "handed open" 0 "" -- "$prog" -i "$user/gone.pdf"
    rm "$user/gone.pdf"
    row "handed Save As of a deleted document" 2 "$gone" "$waits" "$gone_line" -- \
        "$prog" -i "$user/saveas.pvs" -f script
    [ ! -e "$user/saved.pdf" ] || fail "$lang Save As of a deleted document: $user/saved.pdf was made"
    # The handing start and the box said it; the running program's own standard error does not.
    ! grep -F -e FileSaveAs -e NoSuchCommand "$log" || fail "$lang: the running program wrote a script's failure"

    kill -TERM "$pid"
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "$lang: the running program ended with $rc"
    pid=
done
exit 0
