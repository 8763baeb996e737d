#!/usr/bin/env bash
# Five starts at once with no program running: one becomes the program, the other four hand
# their files over and end with 0. Fails as soon as a second process shows a main window.
set -u
prog=$(realpath "$1")
here=$(dirname "$0")
. "$here/program_env.sh"

work=$home/work
mkdir -p "$work"
python3 "$here/screen_page.py" makepdf "$work/page.pdf" 1 || exit 1
pids=()
for i in 1 2 3 4 5; do
    cp "$work/page.pdf" "$work/p$i.pdf"
    "$prog" -i "$work/p$i.pdf" &
    pids+=($!)
done
stop_all() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}

end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    shown=$(wmctrl -lp 2>/dev/null | awk '{print $3}' | sort -u | grep -v '^0$')
    if [ "$(echo "$shown" | grep -c .)" -ge 2 ]; then
        echo "two programs show main windows: $(wmctrl -lp)" >&2
        stop_all
        exit 1
    fi
    running=()
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && running+=("$p"); done
    [ ${#running[@]} = 1 ] && [ "$shown" = "${running[0]}" ] && break
    if [ ${#running[@]} = 0 ]; then
        echo "no start became the program" >&2
        exit 1
    fi
    sleep 0.05
done
if ! [ ${#running[@]} = 1 ] || ! [ "$shown" = "${running[0]}" ]; then
    echo "the starts did not settle on one program within a minute: $(wmctrl -lp)" >&2
    stop_all
    exit 1
fi
instance=${running[0]}
failed=0
for p in "${pids[@]}"; do
    [ "$p" = "$instance" ] && continue
    wait "$p"
    rc=$?
    [ "$rc" = 0 ] || { echo "a start that handed over ended with $rc" >&2; failed=1; }
done
kill "$instance"
wait_for_exit "$instance"
[ "$rc" = 0 ] || { echo "the program ended with $rc after kill -TERM" >&2; failed=1; }
exit $failed
