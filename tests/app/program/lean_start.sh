#!/usr/bin/env bash
# A start that shows no document loads none of the PDF libraries nor the SVG loader, nor libsodium,
# libmspack or libcups: the main window comes up without them, and a document opened later (handed
# over by a second start) brings the engine's PDF reading module in and shows its page, still
# without the writer's libraries (libqpdf and the crypto libraries it brings), which come with the
# first write (a watermark and a Save As handed over in a command script). Neither the program
# nor the engine links libcups (and the dozen libraries it brings): the spooler opens it when it
# first asks CUPS, which a start does not. Ctrl+Q then ends the program with 0.
set -u
prog=$(realpath "$1")
here=$(dirname "$0")
support=$here/../../support
. "$support/program_env.sh"
log=$home/stderr.log

# Whether process $1 has a library whose file name contains $2 mapped.
maps() {
    grep -q -- "$2" "/proc/$1/maps"
}

# Whether the program's linked libraries (its own, the engine's, and what they bring) hold $1.
links() {
    ldd "$prog" | grep -q -- "$1"
}

for library in libcups libgnutls libkrb5 libavahi libsodium libmspack; do
    ! links "$library" || fail "the program links $library"
done

"$prog" 2>>"$log" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
wait_for_focus "$wid" || fail "the main window did not get the focus"
for library in libbrenwick_pdf libpoppler libqpdf librsvg libsodium libmspack libcups; do
    ! maps "$pid" "$library" || fail "$library was loaded at the start"
done

pdf=$home/three.pdf
python3 "$support/screen_page.py" makepdf "$pdf" 3 || fail "no test document"
"$prog" -i "$pdf" 2>>"$log" &
second=$!
wait_for_exit "$second"
[ "$rc" = 0 ] || fail "the second start ended with $rc"
[ -n "$(find_page)" ] || fail "the handed-over document shows no page"
for library in libbrenwick_pdf.so libpoppler; do
    maps "$pid" "$library" || fail "$library was not loaded for the document"
done
writer="libbrenwick_pdf_writer libqpdf libgnutls libnettle libhogweed libgmp"
for library in $writer; do
    ! maps "$pid" "$library" || fail "$library was loaded to view a document"
done

# A watermark, then Save As, which leaves the document unchanged for Ctrl+Q.
{
    printf '<< /Text (Draft) /Opacity 0.3 >> AddWatermarkOnAllPages\n'
    printf '<< /FileName (%s/marked.pdf) /PromptBeforeOverwriting false >> SaveFileAs\n' "$home"
} >"$home/mark.pvs"
"$prog" -i "$home/mark.pvs" -f script 2>>"$log" &
second=$!
wait_for_exit "$second"
[ "$rc" = 0 ] || fail "the watermark script ended with $rc"
[ -s "$home/marked.pdf" ] || fail "the watermarked document was not saved"
for library in $writer; do
    maps "$pid" "$library" || fail "$library was not loaded to write a document"
done

wait_until_active "$wid" || fail "the main window did not become active"
xdotool key --clearmodifiers ctrl+q
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
pid=
exit 0
