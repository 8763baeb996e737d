#!/usr/bin/env bash
# Root's installation for everyone and two ordinary users' installations for themselves (the first
# with the shared printer, the second without) share one CUPS queue of a server of the test's own.
# Root's comes first, in the middle and last; the installations are removed in the order they
# came, so the queue's last owner is one that found it there. After each walk nothing of the
# product is left in the machine's or the users' folders (a listing against a stamp: no machine
# registry, no product key, no spooler keys), the queue is gone, and the user without the printer
# never had a printer log. In a mount namespace of its own (see private_machine.sh), where the PDF
# back end's configuration is the test's too. Skips (77) when not root, the namespace is refused
# or the build's folder is closed to other users.
set -u
bin=$1
here=$(dirname "$0")
support=$here/../../support
product='{6F274144-D431-4E67-BC32-360F1648E999}'

if [ -z "${PENVALE_PRIVATE_MOUNTS:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "skipped: needs root" >&2; exit 77; }
    for tool in cupsd lpstat setpriv; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is missing" >&2; exit 77; }
    done
    [ -e /etc/cups/cups-pdf.conf ] && [ -e /usr/lib/cups/backend/cups-pdf ] ||
        { echo "skipped: the package printer-driver-cups-pdf is not installed" >&2; exit 77; }
    for user in nobody daemon; do
        id "$user" >/dev/null 2>&1 || { echo "skipped: no user $user" >&2; exit 77; }
    done
    setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$bin/msiexec" || {
        echo "skipped: the user nobody cannot run $bin/msiexec: build in a folder other users may enter" >&2
        exit 77
    }
fi
. "$here/private_machine.sh"
. "$support/program_env.sh"
unset VELBROOK_MACHINE_DIR
export LANG=C.UTF-8 LC_ALL=

# The CUPS server, reachable by every user: its folder is open to them, its socket in it.
shared=$(mktemp -d -p /tmp)
chmod 755 "$shared"
cups=$shared/cups
mkdir -p "$cups"/{conf,spool/tmp,cache,state,log,out,pdf-spool}
export CUPS_SERVER=$cups/cups.sock
printf '%s\n' "Listen $CUPS_SERVER" 'LogLevel info' 'WebInterface No' 'Browsing No' 'DefaultAuthType None' \
    '<Location />' '  Order allow,deny' '  Allow all' '</Location>' \
    '<Policy default>' '  <Limit All>' '    Order deny,allow' '  </Limit>' '</Policy>' >"$cups/conf/cupsd.conf"
printf '%s\n' "ServerRoot $cups/conf" "RequestRoot $cups/spool" "TempDir $cups/spool/tmp" \
    "CacheDir $cups/cache" "StateDir $cups/state" "ErrorLog $cups/log/error_log" \
    "AccessLog $cups/log/access_log" "PageLog $cups/log/page_log" 'User lp' 'Group lp' >"$cups/conf/cups-files.conf"
printf '%s\n' "Out $cups/out" "AnonDirName $cups/out" "Spool $cups/pdf-spool" "Log $cups/log" 'Grp root' \
    >"$cups/cups-pdf.conf"
mount --bind "$cups/cups-pdf.conf" /etc/cups/cups-pdf.conf || fail "cups-pdf.conf cannot be covered"
cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" &
cupsd_pid=$!
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
done
lpstat -r >/dev/null 2>&1 || fail "the private cupsd did not answer: $(cat "$cups/log/error_log" 2>/dev/null)"
at_exit() {
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
    rm -rf "$shared"
}

# The ordinary users' homes, each their own.
for user in nobody daemon; do
    mkdir -p "$shared/$user/run" "$shared/$user/tmp"
    chmod 700 "$shared/$user/run"
    chown -R "$user:" "$shared/$user"
done
queue() { lpstat -v 2>/dev/null | grep -F 'device for Penvale:'; }

# Runs the package runner for one installation: root (for everyone), nobody (for herself, with
# the printer) or daemon (for itself, without it). $2: install or remove.
runner() {
    local who=$1 what=$2 arguments
    if [ "$what" = install ]; then
        case $who in
        root) arguments=(/i "$bin/penvale.msi" /qn ALLUSERS=2 TARGETDIR=/opt/Velbrook/Penvale) ;;
        nobody) arguments=(/i "$bin/penvale.msi" /qn ALLUSERS= "TARGETDIR=$shared/nobody/Penvale") ;;
        daemon) arguments=(/i "$bin/penvale.msi" /qn ALLUSERS= PRINTER_DRIVER=1 "TARGETDIR=$shared/daemon/Penvale") ;;
        esac
    else
        arguments=(/x "$product" /qn)
    fi
    if [ "$who" = root ]; then
        "$bin/msiexec" "${arguments[@]}" 2>>"$home/runs.log"
    else
        local user_home=$shared/$who
        setpriv --reuid="$who" --regid="$(id -g "$who")" --clear-groups env -i HOME="$user_home" \
            XDG_RUNTIME_DIR="$user_home/run" TMPDIR="$user_home/tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 \
            CUPS_SERVER="$CUPS_SERVER" "$bin/msiexec" "${arguments[@]}" 2>>"$home/runs.log"
    fi || fail "$who's $what ended with $?: $(cat "$home/runs.log")"
}

listing() {
    find "${roots[@]}" "$HOME" "$shared/nobody" "$shared/daemon" -mindepth 1 \
        ! -path "$home/.test-stderr" ! -path "$home/*.log" ! -path "$home/.stderr.pipe" 2>/dev/null | sort
}
walk=0
for order in "root nobody daemon" "nobody root daemon" "nobody daemon root"; do
    walk=$((walk + 1))
    touch "$home/stamp$walk"
    before=$(listing)
    for who in $order; do
        runner "$who" install
    done
    [ -n "$(queue)" ] || fail "order $order: no queue after the installations"
    for who in $order; do
        runner "$who" remove
    done
    [ -z "$(queue)" ] || fail "order $order: the queue outlived its owners: $(queue)"
    # New paths, and files there before that were written since. The users' own registries and
    # the printer log of an installation with the printer are theirs, as are runtime folders.
    left=$( (comm -13 <(echo "$before") <(listing)
        find "${roots[@]}" "$HOME" "$shared/nobody" "$shared/daemon" -mindepth 1 ! -type d \
            -newer "$home/stamp$walk" 2>/dev/null) | sort -u |
        grep -v -x -E "$home/(config|config/Velbrook|config/Velbrook/registry\.db)" |
        grep -v -x -E "$shared/nobody/(\.config|\.config/Velbrook|\.config/Velbrook/registry\.db)" |
        grep -v -x -E "$shared/(nobody|daemon)/(\.local|\.local/share)" |
        grep -v -x -E "($home|$shared/nobody)/tmp/LogPenvaleDriverInstall\.txt|$home/stamp[0-9]" |
        grep -v -E "^($home|$shared/(nobody|daemon))/run/|^$home/(\.test-stderr|\.stderr\.pipe|.*\.log)$")
    [ -z "$left" ] || fail "order $order: left after the last removal:
$left"
done
echo "root first, in the middle and last: the last removal left nothing of the product"
