#!/usr/bin/env bash
# Runs a command inside an X server of its own, so window tests run in parallel without
# sharing focus or pointer. With --wm an openbox window manager runs in it too. The server repeats
# no key unless --repeat asks it to: a synthetic key's press and release can be seconds apart on a
# busy machine, and a repeat in between types the key again.
# Usage: run_in_xvfb.sh [--wm] [--repeat] command [args...]
set -u
wm=0
repeat=-r
while :; do
    case "${1:-}" in
    --wm) wm=1 ;;
    --repeat) repeat=r ;;
    *) break ;;
    esac
    shift
done

work=$(mktemp -d)
cleanup() {
    [ -n "${wmpid:-}" ] && kill "$wmpid" 2>/dev/null
    [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display number itself, with no race between servers.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$repeat" >"$work/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
end=$((SECONDS + 60))
while [ "$SECONDS" -lt "$end" ]; do
    [ -s "$work/display" ] && break
    kill -0 "$xpid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
# Accessibility bus and desktop settings are not wanted in tests.
export NO_AT_BRIDGE=1
export GTK_A11Y=none

if [ $wm = 1 ]; then
    # The first synthetic key switches the server's keyboard to the XTest one, which changes the
    # keyboard map; a window manager running by then reloads its key bindings and can miss a key
    # (Alt+F4) sent at that moment. Switching before it starts leaves nothing to reload later.
    xdotool key shift
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wmpid=$!
    # Wait until the window manager owns the screen.
    end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ]; do
        wmctrl -m >/dev/null 2>&1 && break
        sleep 0.05
    done
fi

"$@"
exit $?
