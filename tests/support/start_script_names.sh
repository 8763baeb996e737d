#!/usr/bin/env bash
# Runs command scripts through the program's command line with no locale set, named as users
# name files: non-ASCII letters, blanks, quotes, a leading "-", given relative to the current
# folder. Each script ends the program through Exit, which gives 0 only when the script ran; a
# script that cannot be read gives 2. A FIFO named as a script must not hold the program up.
set -u
prog=$1
. "$(dirname "$0")/program_env.sh"
unset LANG LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES LC_COLLATE LC_NUMERIC LC_TIME LC_MONETARY

work=$home/scripts
mkdir -p "$work"
cd "$work"
names=("Überblick отчёт.pvs" "-leading dash.pvs" 'say "hi".pvs' "plain.pvs" $'latin1-\xdc.pvs')
for name in "${names[@]}"; do
    printf '<< >> Exit\n' >"$name"
done
mkfifo fifo.pvs

failed=0
check() {
    local expected=$1
    shift
    "$prog" "$@" &
    wait_for_exit $!
    if [ "$rc" != "$expected" ]; then
        echo "penvale $*: ended with $rc, expected $expected" >&2
        failed=1
    fi
}
for name in "${names[@]}"; do
    check 0 -i "$name" -f script
done
check 2 -i "missing.pvs" -f script
check 2 -i fifo.pvs -f script
exit $failed
