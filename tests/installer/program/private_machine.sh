# Sourced by the tests that install as root: re-runs the script in a mount namespace of its own
# whose /opt, /var/opt and applications folders are empty tmpfs, so the machine's own are never
# written. Exits 77 (skipped) when not root or the namespace is refused. Sets `roots`, the covered
# folders.
roots=(/opt /var/opt /usr/share/applications /usr/local/share)
if [ -z "${PENVALE_PRIVATE_MOUNTS:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "skipped: needs root" >&2; exit 77; }
    unshare --mount --propagation private true 2>/dev/null ||
        { echo "skipped: no mount namespace (unshare --mount refused)" >&2; exit 77; }
    PENVALE_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
for root in "${roots[@]}"; do
    [ -d "$root" ] || { echo "skipped: $root does not exist to be covered" >&2; exit 77; }
    mount -t tmpfs -o mode=0755 penvale-test "$root" 2>/dev/null ||
        { echo "skipped: tmpfs cannot cover $root" >&2; exit 77; }
done
