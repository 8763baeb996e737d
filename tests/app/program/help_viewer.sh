#!/usr/bin/env bash
# -help hands the help file of the user's language to the desktop's viewer for it and ends; what
# the viewer writes is its own: nothing of it reaches the program's standard error, in English and
# in Russian. The viewer is a stub that notes the file it was given and writes to both its streams.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

provide_locale ru_RU
unset LC_ALL LC_MESSAGES LANGUAGE

for lang in en ru; do
    user=$home/$lang
    use_user_folders "$user"
    if [ "$lang" = en ]; then export LANG=C.UTF-8; else export LANG=ru_RU.UTF-8; fi
    mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$user/bin"
    cat >"$user/bin/stub-viewer" <<STUB
#!/bin/sh
for n in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "stub viewer: a warning of its toolkit \$n" >&2; done
echo "stub viewer: its output"
printf '%s\n' "\$1" >"$user/viewer.tmp" && mv "$user/viewer.tmp" "$user/viewer.args"
STUB
    chmod +x "$user/bin/stub-viewer"
    printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=Stub viewer" "Exec=$user/bin/stub-viewer %f" \
        "MimeType=application/vnd.ms-htmlhelp;" >"$XDG_DATA_HOME/applications/stub-viewer.desktop"
    printf '%s\n' "[Default Applications]" "application/vnd.ms-htmlhelp=stub-viewer.desktop" \
        >"$XDG_CONFIG_HOME/mimeapps.list"

    timeout 60 "$prog" -help >"$user/help.out" 2>"$user/help.txt"
    rc=$?
    [ "$rc" = 0 ] || fail "$lang help: ended with $rc: $(cat "$user/help.txt")"
    end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ] && [ ! -s "$user/viewer.args" ]; do
        sleep 0.05
    done
    [ "$(cat "$user/viewer.args" 2>/dev/null)" = "$(dirname "$prog")/docs/$lang/index.chm" ] ||
        fail "$lang help: the viewer was given: $(cat "$user/viewer.args" 2>/dev/null)"
    [ ! -s "$user/help.txt" ] || fail "$lang help: standard error is: $(cat "$user/help.txt")"
    grep -q "stub viewer" "$user/help.out" && fail "$lang help: standard output is: $(cat "$user/help.out")"
done
exit 0
