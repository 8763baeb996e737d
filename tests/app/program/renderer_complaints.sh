#!/usr/bin/env bash
# What poppler says about a damaged file while the program draws it goes to the trace, never to
# standard error: a file whose embedded font is no font (poppler's cairo font engine prints "some
# font thing failed" itself), whose page holds an unknown operator and a stream that does not
# inflate, handed to a running program, drawn on the render threads and drawn again zoomed in.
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

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = 0 ] || fail "the program ended with $rc"
pid=
for said in "$log" "$home/handing.txt"; do
    [ -s "$said" ] && fail "standard error ($(basename "$said")) carries the renderer's lines:
$(cat "$said")"
done
exit 0
