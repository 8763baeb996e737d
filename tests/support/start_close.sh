#!/usr/bin/env bash
# Starts the program, waits for its main window, closes it as a user would and checks that
# the program ends with 0.
set -u
prog=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run TMPDIR=$home/tmp VELBROOK_MACHINE_DIR=$home/machine
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$prog" &
pid=$!
shown=0
for _ in $(seq 1 600); do
    if wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p' | grep -q .; then shown=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if [ $shown = 0 ]; then
    echo "the main window did not appear" >&2
    kill "$pid" 2>/dev/null
    exit 1
fi
wid=$(wmctrl -lp | awk -v p="$pid" '$3 == p {print $1; exit}')
wmctrl -ic "$wid"
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after its window was closed" >&2
    kill -9 "$pid"
    exit 1
fi
wait "$pid"
rc=$?
[ $rc = 0 ] || echo "the program ended with $rc" >&2
exit $rc
