#!/usr/bin/env bash
# An options.ini that is no settings file (random bytes) or far too large (70 MB) is put aside as
# options.ini.bad, byte for byte, and the user is told once where it went and why; the window shows
# as it does without an options.ini, and nothing is written after the garbage. SIGTERM then ends
# the program with 0. A folder named options.ini is told with its cause on standard error as in
# its box. In English and in Russian, the texts literals.
set -u
prog=$(realpath "$1")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

provide_locale ru_RU
unset LC_ALL LC_MESSAGES LANGUAGE

for lang in en ru; do
for case in random large folder; do
    user=$home/$lang-$case
    use_user_folders "$user"
    log=$user/stderr.log
    settings=$XDG_CONFIG_HOME/Velbrook/Penvale
    mkdir -p "$settings"
    ini=$settings/options.ini
    if [ "$lang" = en ]; then
        export LANG=C.UTF-8
        notsettings="penvale: $ini could not be read: it is not a settings file. It was put aside as $ini.bad."
        toolarge="penvale: $ini could not be read: it is over 1 MiB, larger than any settings file. It was put aside as $ini.bad."
        folder="penvale: The settings could not be saved to $ini: Is a directory."
    else
        export LANG=ru_RU.UTF-8
        notsettings="penvale: Не удалось прочитать $ini: это не файл настроек. Файл отложен как $ini.bad."
        toolarge="penvale: Не удалось прочитать $ini: он больше 1 МиБ, больше любого файла настроек. Файл отложен как $ini.bad."
        folder="penvale: Не удалось сохранить настройки в $ini: Это каталог."
    fi
    case $case in
    folder)
        mkdir "$ini"
        "$prog" 2>"$log" &
        pid=$!
        # The main window and the box that tells the failed save.
        wait_for_windows 2 || fail "$lang folder: no box beside the main window"
        told=$(grep -cxF -- "$folder" "$log")
        [ "$told" = 1 ] || fail "$lang folder: standard error said \"$folder\" $told times: $(cat "$log")"
        kill -TERM "$pid"
        wait_for_exit "$pid" 60
        pid=
        continue
        ;;
    random) head -c 30000 /dev/urandom >"$settings/options.ini" ;;
    large)
        python3 -c 'import sys
with open(sys.argv[1], "w") as f:
    f.write("[Preferences]\n")
    line = "k%08d=" + "v" * 60 + "\n"
    for i in range(1000000):
        f.write(line % i)' "$settings/options.ini"
        ;;
    esac
    before=$(md5sum <"$settings/options.ini")
    "$prog" 2>"$log" &
    pid=$!
    wid=$(wait_for_window "$pid" 60)
    [ -n "$wid" ] || fail "$case: the main window did not show"
    [ -f "$settings/options.ini.bad" ] || fail "$case: options.ini was not put aside"
    [ "$(md5sum <"$settings/options.ini.bad")" = "$before" ] || fail "$case: the file put aside was changed"
    told=$(grep -c "options.ini.bad" "$log")
    [ "$told" = 1 ] || fail "$case: standard error named the file put aside $told times"
    if [ "$case" = large ]; then said=$toolarge; else said=$notsettings; fi
    grep -qxF -- "$said" "$log" || fail "$lang $case: standard error does not say \"$said\": $(cat "$log")"
    kill -TERM "$pid"
    wait_for_exit "$pid" 60
    [ "$rc" = 0 ] || fail "$case: the program ended with $rc"
    pid=
    if [ -e "$settings/options.ini" ]; then
        size=$(stat -c %s "$settings/options.ini")
        [ "$size" -lt 4096 ] || fail "$case: the new options.ini holds $size bytes"
        LC_ALL=C grep -q '[^[:print:][:space:]]' "$settings/options.ini" &&
            fail "$case: the new options.ini holds what was put aside"
    fi
done
done
exit 0
