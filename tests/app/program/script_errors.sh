#!/usr/bin/env bash
# A command script that fails says on standard error which command failed and why, and ends the
# program with 2: a file that cannot be opened, and a Combine given its files as an array (the
# files come in numbered keys), which is refused by name instead of asking the user for files.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

# Runs the script $1; its standard error goes to $home/err.
run_script() {
    "$prog" -i "$1" -f script 2>"$home/err" &
    pid=$!
    wait_for_exit "$pid"
    cat "$home/err"
}
expect() {
    grep -q -- "$2" "$home/err" || { echo "$1: standard error does not say \"$2\"" >&2; exit 1; }
}

printf '<< /FileName (%s/missing.pdf) >> FileOpen\n' "$home" >"$home/open.pvs"
run_script "$home/open.pvs"
[ "$rc" = 2 ] || { echo "a failed FileOpen ended with $rc, not 2" >&2; exit 1; }
expect "FileOpen" "The command FileOpen in line 1 of the script $home/open.pvs failed"
expect "FileOpen" "missing.pdf"

printf '<< /Files [(%s/a.pdf) (%s/b.pdf)] >> Combine\n' "$home" "$home" >"$home/combine.pvs"
run_script "$home/combine.pvs"
[ "$rc" = 2 ] || { echo "a Combine given an array ended with $rc, not 2" >&2; exit 1; }
expect "Combine" "Invalid type of argument - Files"
exit 0
