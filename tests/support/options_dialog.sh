# Sourced by the tests that open the program's Options dialog as a user does (Tools > Options
# through the menu bar's mnemonics, Alt+T, O) to have a modal dialog open in it.

# Needs program_env.sh (its wait_for_focus) sourced first.

# Activates main window $1 and opens the Options dialog; prints the dialog's id (empty when it
# did not open).
open_options_dialog() {
    local dialog=
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        wmctrl -ia "$1"
        xdotool key --clearmodifiers alt+t o
        # A key the program missed is pressed again after a few seconds.
        local retry=$((SECONDS + 3))
        while [ "$SECONDS" -lt "$retry" ]; do
            dialog=$(wmctrl -l | awk '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == "Options") {print $1; exit}}')
            [ -n "$dialog" ] && break 2
            sleep 0.1
        done
    done
    echo "$dialog"
}
