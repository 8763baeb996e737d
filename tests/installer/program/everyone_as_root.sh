#!/usr/bin/env bash
# Root installs Penvale with the wizard's defaults (for everyone), an ordinary user opens a PDF
# through the all-users menu entry with gtk-launch and the program shows its page, and root's
# removal through the product's uninstall command leaves nothing of the installation. The run has
# a mount namespace of its own whose /opt, /var/opt and applications folders are empty tmpfs, so
# the machine's own are never written. Skips (77) when not root or the namespace is refused.
set -u
quenby=$1
here=$(dirname "$0")
support=$here/../../support
product='{6F274144-D431-4E67-BC32-360F1648E999}'

if [ -z "${PENVALE_PRIVATE_MOUNTS:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "skipped: needs root" >&2; exit 77; }
    command -v gtk-launch >/dev/null || { echo "skipped: gtk-launch is missing (Debian package libgtk-3-bin)" >&2; exit 77; }
fi
. "$here/private_machine.sh"

. "$support/program_env.sh"
# Root's machine-wide places, no CUPS server (the emulated spooler lives in the machine folder) and
# the system's data folders, where an all-users entry goes.
unset VELBROOK_MACHINE_DIR
export CUPS_SERVER=$home/no-cups.sock XDG_DATA_DIRS=/usr/local/share:/usr/share LANG=en_US.UTF-8 LC_ALL=
log=$home/quenby.log
# What the touched places hold before the installation.
listing() {
    find "${roots[@]}" "$HOME" -mindepth 1 ! -path "$home/.test-stderr" ! -path "$home/*.log" 2>/dev/null | sort
}
touch "$home/stamp"
before=$(listing)

# Puts the pointer over the window whose title matches $1, so keys go to it; fails after $2 s (a
# minute by default).
point_at() {
    local end=$((SECONDS + ${2:-$wait_limit}))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool search --onlyvisible --name "$1" mousemove --window %1 40 40 >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
# The wizard's defaults: the licence accepted (two Tabs and Space from the installation type), then
# Install (two more Tabs); the finish page closes with Return.
"$quenby" 2>"$log" &
pid=$!
point_at '^Penvale - Product Installation$' || fail "the wizard did not appear"
xdotool key Tab Tab space Tab Tab Return
point_at '^Penvale - Installation Complete$' 300 || fail "the installation did not complete"
xdotool key Return
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the set-up ended with $rc"
pid=
[ -x /opt/Velbrook/Penvale/penvale ] || fail "the program is not in /opt/Velbrook/Penvale"
entry=$(grep -l '^Exec=.*/opt/Velbrook/Penvale/' /usr/local/share/applications/*.desktop /usr/share/applications/*.desktop 2>/dev/null | head -n1)
[ -n "$entry" ] || fail "no all-users menu entry runs /opt/Velbrook/Penvale"

# An ordinary user with a home of their own opens a PDF through the entry.
user_home=$(mktemp -d -p /tmp)
chmod 755 "$user_home"
python3 "$support/screen_page.py" makepdf "$user_home/one.pdf" 1 || fail "no PDF for the user"
mkdir -p "$user_home/run" && chmod 700 "$user_home/run"
chown -R nobody:nogroup "$user_home"
at_exit() { rm -rf "$user_home"; }
setpriv --reuid=nobody --regid=nogroup --clear-groups env -i DISPLAY="$DISPLAY" HOME="$user_home" \
    XDG_RUNTIME_DIR="$user_home/run" XDG_DATA_DIRS="$XDG_DATA_DIRS" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    CUPS_SERVER="$CUPS_SERVER" gtk-launch "$(basename "$entry")" "$user_home/one.pdf" 2>>"$home/user.log" ||
    fail "gtk-launch did not start $(basename "$entry"): $(cat "$home/user.log")"
[ -n "$(find_page)" ] || fail "the user's program did not show the PDF: $(cat "$home/user.log")"
# The user's program is ended with a close signal, as a logout ends it.
# Its main window is the one the window manager gave the focus to.
wid=
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    wid=$(xdotool getactivewindow 2>/dev/null) && [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "$wid" ] || fail "no window of the user's program has the focus"
user_pid=$(xdotool getwindowpid "$wid")
[ "$(stat -c %U "/proc/$user_pid")" = nobody ] || fail "the program does not run as the ordinary user"
kill -TERM "$user_pid"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$user_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$user_pid" 2>/dev/null && fail "the user's program did not end on a close signal: $(wmctrl -lp)"

# Root removes the product with its uninstall command; nothing the installation made remains.
/opt/Velbrook/Penvale/msiexec "/x$product" /qn 2>>"$log" || fail "the removal failed: $(cat "$log")"
# New paths, and files there before that were written since. The machine's registry database
# stays, as the user's own does (root's), and the runtime and temporary folders are not the
# installation's; the machine's database must hold nothing of the product.
left=$( (comm -13 <(echo "$before") <(listing)
    find "${roots[@]}" "$HOME" -mindepth 1 ! -type d -newer "$home/stamp" 2>/dev/null) | sort -u |
    grep -v -x -E "/var/opt/Velbrook(/registry\.db.*)?|$home/(config|config/Velbrook|config/Velbrook/registry\.db.*)" |
    grep -v -E "^$home/(run|tmp)/|^$home/(\.test-stderr|.*\.log)$")
# (Keys left empty are no trace, as the package runner's tests hold; the product's own key is one.)
machine=$(sqlite3 /var/opt/Velbrook/registry.db .dump 2>&1 |
    grep -i -e '^INSERT INTO reg_values.*penvale' -e "^INSERT INTO reg_keys.*'Penvale'" -e '6F274144')
[ -z "$machine" ] || fail "the machine's registry keeps the product after the removal:
$machine"
[ -z "$left" ] || fail "left after the removal:
$left"
echo "installed for everyone, opened by the ordinary user, removed without a trace"
