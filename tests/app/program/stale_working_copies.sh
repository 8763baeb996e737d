#!/usr/bin/env bash
# Working copies a killed run left in the temporary folder (the user's own, 0600) are gone after
# a start and quit: in a run's folder whose lock nobody holds, and loose as older runs kept them.
# A running engine's folder, whose lock is held, stays.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

runs=$TMPDIR/penvale-$(id -u)
mkdir -m 700 "$runs" "$runs/4242-17" "$runs/held"
for stale in "$runs/4242-17/document-a1b2c3" "$TMPDIR/penvale-document-Zx81yQ"; do
    head -c 100000 /dev/urandom >"$stale"
    chmod 600 "$stale"
done
: >"$runs/4242-17/lock"
: >"$runs/held/lock"
echo kept >"$runs/held/document-kept"
# A running engine holds its folder's lock for as long as it runs.
exec {held}<"$runs/held/lock"
flock -x "$held"

printf '<< >> Exit\n' >"$home/quit.pvs"
"$prog" -i "$home/quit.pvs" -f script &
wait_for_exit $!
[ "$rc" = 0 ] || fail "the start ended with $rc, not 0"

failed=0
for stale in "$runs/4242-17" "$TMPDIR/penvale-document-Zx81yQ"; do
    if [ -e "$stale" ]; then
        echo "a stale working copy stayed: $stale" >&2
        failed=1
    fi
done
if [ ! -e "$runs/held/document-kept" ]; then
    echo "the working copy of a running engine was removed" >&2
    failed=1
fi
exit $failed
