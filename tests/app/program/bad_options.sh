#!/usr/bin/env bash
# An options.ini that is no settings file (random bytes) or far too large (70 MB) is put aside as
# options.ini.bad, byte for byte, and the user is told once where it went; the window shows as it
# does without an options.ini, and nothing is written after the garbage. SIGTERM then ends the
# program with 0.
set -u
prog=$(realpath "$1")
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

for case in random large; do
    user=$home/$case
    use_user_folders "$user"
    log=$user/stderr.log
    settings=$XDG_CONFIG_HOME/Velbrook/Penvale
    mkdir -p "$settings"
    case $case in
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
    grep -q "$settings/options.ini.*$settings/options.ini.bad" "$log" ||
        fail "$case: standard error does not say where options.ini went"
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
exit 0
