#!/usr/bin/env bash
# What poppler says about a damaged file while the program draws it goes to the trace, never to
# standard error: a file whose embedded font is no font (poppler's cairo font engine prints "some
# font thing failed" itself), whose page holds an unknown operator and a stream that does not
# inflate, handed to a running program, drawn on the render threads and drawn again zoomed in.
# So does what libjpeg says about two damaged JPEG pictures, made into documents by a first start
# (wxWidgets reads them) and drawn inside a PDF that pdfTeX made of them (poppler draws them). And
# the toolkit says nothing when the Bookmarks tab is dragged out of a palette group docked on the
# left, up from the foot of the screen and onto the document area, by a real pointer.
set -u
prog=$1
send=$2
support=$(dirname "$0")/../../support
. "$support/program_env.sh"

python3 "$support/screen_page.py" makepdf "$home/good.pdf" 1 || exit 1
python3 - "$home/damaged.pdf" <<'EOF' || exit 1
import sys

objects = []


def add(body):
    objects.append(body)
    return len(objects)


catalog, pages = add(b""), add(b"")
program = b"\x00\x01\x00\x00not a TrueType font" * 3
font_file = add(b"<< /Length %d /Length1 %d >>\nstream\n" % (len(program), len(program)) + program + b"\nendstream")
descriptor = add(b"<< /Type /FontDescriptor /FontName /Damaged /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0"
                 b" /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>" % font_file)
font = add(b"<< /Type /Font /Subtype /TrueType /BaseFont /Damaged /FirstChar 32 /LastChar 126 /Widths [" +
           b"500 " * 95 + b"] /FontDescriptor %d 0 R >>" % descriptor)
kids = []
for number in range(2):
    text = b"BT /F1 24 Tf 72 700 Td (Damaged font) Tj ET\n0 0 1 rg 72 72 100 100 re f\nq nosuchoperator Q\n"
    content = add(b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream")
    junk = b"\x78\x9cnot deflated at all"
    broken = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(junk) + junk + b"\nendstream")
    kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 %d 0 R >> >>"
                    b" /Contents [%d 0 R %d 0 R] >>" % (pages, font, content, broken)))
objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % pages
objects[pages - 1] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (len(kids), b" ".join(b"%d 0 R" % k for k in kids))
out = b"%PDF-1.4\n"
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(out)
EOF
# The damage is real: poppler's own cairo tool says so on its standard error.
pdftocairo -png -r 10 "$home/damaged.pdf" "$home/drawn" 2>"$home/pdftocairo.txt"
grep -q "some font thing failed" "$home/pdftocairo.txt" && grep -q "nosuchoperator" "$home/pdftocairo.txt" ||
    fail "the damaged file draws without complaints: $(cat "$home/pdftocairo.txt")"

# Two damaged JPEG pictures: one whose data holds a run that is no Huffman code, one cut short by
# an end marker in the middle of its data. pdfTeX puts them into a PDF as they are, with an outline
# long enough for a scroll bar; poppler's own cairo tool says what libjpeg finds.
convert -size 400x300 -seed 1 plasma:fractal -quality 90 "$home/photo.jpg" ||
    fail "ImageMagick made no picture"
python3 - "$home/photo.jpg" "$home/huffman.jpg" "$home/cut.jpg" <<'EOF' || exit 1
import sys

data = open(sys.argv[1], "rb").read()
scan = data.index(b"\xff\xda") + 400
open(sys.argv[2], "wb").write(data[:scan] + b"\xff\x00" * 32 + data[scan + 64:])
middle = (scan + len(data)) // 2
open(sys.argv[3], "wb").write(data[:middle] + b"\xff\xd9" + data[middle + 2:])
EOF
cat >"$home/pictures.tex" <<'TEX'
\pdfoutput=1 \pdfpagewidth=595bp \pdfpageheight=842bp
\count1=0
\loop \advance\count1 by 1 \pdfoutline goto page 1 {/Fit} {Picture \the\count1}\ifnum\count1<60 \repeat
\noindent\pdfximage width 250bp {huffman.jpg}\pdfrefximage\pdflastximage
\pdfximage width 250bp {cut.jpg}\pdfrefximage\pdflastximage
\bye
TEX
(cd "$home" && pdftex -interaction=batchmode pictures.tex >/dev/null 2>&1) ||
    fail "pdfTeX made no PDF of the pictures"
pdftocairo -png -r 10 "$home/pictures.pdf" "$home/drawn" 2>"$home/pictures.txt"
grep -q "Corrupt JPEG data: bad Huffman code" "$home/pictures.txt" &&
    grep -q "Corrupt JPEG data: premature end of data segment" "$home/pictures.txt" ||
    fail "the pictures draw without complaints: $(cat "$home/pictures.txt")"

# Closes the program $pid, its window $wid, answering Don't Save to each question about a document
# it made; it must end with 0.
close_without_saving() {
    local question
    wmctrl -ic "$wid"
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
        question=$(wmctrl -lp |
            awk -v p="$pid" -v w="$wid" '$3 == p && $1 != w && $NF == "Penvale" {print $1; exit}')
        if [ -n "$question" ] && wait_for_focus "$question"; then
            xdotool key --clearmodifiers alt+d
            while [ "$SECONDS" -lt "$end" ] && wmctrl -l | grep -q "^$question "; do
                sleep 0.05
            done
        fi
        sleep 0.05
    done
    wait_for_exit "$pid"
    [ "$rc" = 0 ] || fail "the program ended with $rc"
    pid=
}

# A first start makes documents of the two pictures, reading them with wxWidgets before poppler is
# loaded, and writes the built-in workspace.
printf '%s\n' "<< /FileName ($home/huffman.jpg) >> CreatePDFFromFile" \
    "<< /FileName ($home/cut.jpg) >> CreatePDFFromFile" >"$home/pictures-made.pvs"
"$prog" -i "$home/pictures-made.pvs" -f script 2>"$home/first.txt" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the first start's window did not appear"
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ] && [ -z "$(find "$TMPDIR" -name cut.pdf)" ]; do
    sleep 0.05
done
[ -n "$(find_page)" ] || fail "the first start showed no picture"
close_without_saving
# The palette group is then put on the left of the document area, Bookmarks its first tab, as a
# user may have docked it.
python3 - "$XDG_CONFIG_HOME/Velbrook/Penvale/workspace.xml" <<'EOF' || fail "the workspace was not written"
import re, sys

text = open(sys.argv[1]).read()
documents = re.search(r" *<docPanesPlaceHolder .*?</docPanesPlaceHolder>\n", text, re.S).group(0)
group = re.search(r" *<toolpane .*?</toolpane>\n", text, re.S).group(0)
bookmarks = re.search(r" *<palette id=\"Tarvo.Palette.Bookmarks\"[^>]*>\n", group).group(0)
first = group.replace(bookmarks, "").replace("<palettes>\n", "<palettes>\n" + bookmarks)
text = text.replace(documents, "\0").replace(group, documents).replace("\0", first)
open(sys.argv[1], "w").write(text)
EOF

log=$home/running.log
start_showing_document -i "$home/good.pdf"
# Every line of level 5 and below goes to the trace file from now on (the tracer's control block,
# which another process may change while the program runs).
trace=$home/trace.log
python3 - "/dev/shm/TarvoTracerSharedMemory$pid" "$trace" <<'EOF' || fail "the tracer's block cannot be changed"
import mmap, struct, sys

with open(sys.argv[1], "r+b") as block:
    shared = mmap.mmap(block.fileno(), 1056)
    name = sys.argv[2].encode("utf-16-le") + b"\0\0"
    shared[12:12 + len(name)] = name
    shared[0:12] = struct.pack("<iiI", 5, 2, 1)
    shared.close()
EOF

"$prog" -i "$home/damaged.pdf" 2>"$home/handing.txt"
[ "$?" = 0 ] || fail "the damaged file was not handed over: $(cat "$home/handing.txt")"
wait_for_trace() {
    local end=$((SECONDS + wait_limit))
    while [ "$SECONDS" -lt "$end" ]; do
        grep -qF -- "$1" "$trace" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the trace does not hold \"$1\": $(cat "$trace" 2>/dev/null)"
}
# What the render threads met, each in the trace.
wait_for_trace "poppler: some font thing failed"
wait_for_trace "nosuchoperator"
# Drawn again larger, on the render threads again.
# Counted before the keys: a quick redraw would otherwise land before the count.
before=$(grep -c "some font thing failed" "$trace")
xdotool key --clearmodifiers ctrl+equal ctrl+equal
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ]; do
    [ "$(grep -c "some font thing failed" "$trace")" -gt "$before" ] && break
    sleep 0.05
done
[ "$(grep -c "some font thing failed" "$trace")" -gt "$before" ] || fail "the zoomed page was not drawn again"

# The PDF of the pictures, handed over to a program that has read no picture yet: poppler draws
# them, and what libjpeg says of each goes to the trace, nowhere else.
"$prog" -i "$home/pictures.pdf" 2>"$home/handing-pictures.txt"
[ "$?" = 0 ] || fail "the pictures' PDF was not handed over: $(cat "$home/handing-pictures.txt")"
jpeg_lines() {
    grep -q "libjpeg: Corrupt JPEG data: bad Huffman code" "$trace" &&
        grep -q "libjpeg: Corrupt JPEG data: premature end of data segment" "$trace"
}
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ] && ! jpeg_lines; do
    grep -q "Corrupt JPEG data" "$log" && fail "standard error carries libjpeg's lines"
    sleep 0.05
done
jpeg_lines || fail "the trace does not hold libjpeg's lines of both pictures: $(grep libjpeg "$trace")"

# The group's tab strip lies at the foot of the window, its first tab at its left end. Pressed there,
# the pointer leaves the tab 30 pixels upwards, and the drag starts there: the palette floats under
# it near the foot of the screen. Then it goes on to the middle of the document area.
read -r left top width height < <(xwininfo -id "$wid" |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
         END {print x, y, w, h}')
# The tabs' middle lies 19 pixels above the foot (a strip of the menu font and 18-pixel icons).
tab_x=$((left + 30))
tab_y=$((top + height - 19))
drop_x=$((left + width * 2 / 3))
drop_y=$((top + height / 2))
floated() { wmctrl -l | awk '{t=$0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ /, "", t); if (t == "Bookmarks") print $1}'; }
xdotool mousemove "$tab_x" "$tab_y" mousedown 1
# A move the toolkit sees before the press has taken the pointer is lost: the pointer stirs there
# until the palette floats.
end=$((SECONDS + wait_limit))
while [ "$SECONDS" -lt "$end" ] && [ -z "$(floated)" ]; do
    xdotool mousemove "$tab_x" $((tab_y - 29)) mousemove "$tab_x" $((tab_y - 30))
    sleep 0.05
done
[ -n "$(floated)" ] || fail "the tab drag at $tab_x,$tab_y floated no Bookmarks palette"
steps=()
for step in 1 2 3 4 5 6 7 8; do
    x=$((tab_x + (drop_x - tab_x) * step / 8)) y=$((tab_y - 30 + (drop_y - tab_y + 30) * step / 8))
    steps+=(mousemove "$x" "$y" sleep 0.05)
done
xdotool "${steps[@]}" mouseup 1

close_without_saving
for said in "$home/first.txt" "$log" "$home/handing.txt" "$home/handing-pictures.txt"; do
    [ -s "$said" ] && fail "standard error ($(basename "$said")) carries the renderer's lines:
$(cat "$said")"
done
exit 0
