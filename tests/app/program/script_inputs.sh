#!/usr/bin/env bash
# Inputs that are no documents, named by a command script at the program's first start: a pipe,
# a device and an empty picture given to CreatePDFFromFile, and a pipe given to InsertPages after
# a real PDF opened. None may hold the program up (opening a pipe to read it waits for a writer
# for good) or become a blank document: each start ends by itself with 2, and standard error
# names the file.
set -u
prog=$1
pdf=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

mkfifo "$home/pipe.jpg"
: >"$home/empty.jpg"
cp "$pdf" "$home/real.pdf"

failed=0
run_script() {
    local what=$1 named=$2
    printf '%s\n' "$3" >"$home/run.pvs"
    "$prog" -i "$home/run.pvs" -f script 2>"$home/err" &
    wait_for_exit $!
    if [ "$rc" != 2 ]; then
        echo "$what: the start ended with $rc, not 2" >&2
        failed=1
    fi
    if ! grep -q -F -- "$named" "$home/err"; then
        echo "$what: standard error does not name $named:" >&2
        cat "$home/err" >&2
        failed=1
    fi
}

run_script "a pipe to CreatePDFFromFile" "$home/pipe.jpg" \
    "<< /FileName ($home/pipe.jpg) >> CreatePDFFromFile"
run_script "/dev/zero to CreatePDFFromFile" "/dev/zero" \
    "<< /FileName (/dev/zero) >> CreatePDFFromFile"
run_script "an empty picture to CreatePDFFromFile" "$home/empty.jpg" \
    "<< /FileName ($home/empty.jpg) >> CreatePDFFromFile"
run_script "a pipe to InsertPages" "$home/pipe.jpg" \
    "<< /FileName ($home/real.pdf) >> FileOpen
<< /FileName ($home/pipe.jpg) >> InsertPages"
# Nothing was made of them.
made=$(find "$TMPDIR" -name '*.pdf' 2>/dev/null)
if [ -n "$made" ]; then
    echo "documents were made of inputs that are none: $made" >&2
    failed=1
fi
exit $failed
