#!/usr/bin/env python3
"""Writes outline_destinations.pdf: six Letter pages, each showing its number, and an outline
whose entries lead there in every way a PDF may say it (explicit arrays, names through /Dests,
strings through the /Names tree with kids, GoTo actions with strings and arrays, a page given by
its number, a /D dictionary) plus one that leads nowhere. Run it again after changing it; the
expectations of the tests that read the file are written by hand beside them."""
import sys

pages = 6
objects = {}


def ref(n):
    return f"{n} 0 R"


# 1 catalog, 2 pages, 3.. page and content pairs, then the outline and names.
page_obj = [3 + 2 * i for i in range(pages)]
font = 3 + 2 * pages
outlines = font + 1
first_item = outlines + 1
items = [
    ("Array XYZ", f"/Dest [{ref(page_obj[1])} /XYZ 0 400 0]"),
    ("Name through Dests", "/Dest /chapter3"),
    ("String through Names", "/Dest (section.4)"),
    ("GoTo string", "/A << /S /GoTo /D (section.5) >>"),
    ("GoTo FitR", f"/A << /S /GoTo /D [{ref(page_obj[5])} /FitR 0 100 612 692] >>"),
    ("Nowhere", "/Dest /missing"),
    ("Page number", "/Dest [0 /Fit]"),
]
names_root = first_item + len(items)
names_kid1 = names_root + 1
names_kid2 = names_root + 2

objects[1] = (f"<< /Type /Catalog /Pages 2 0 R /Outlines {ref(outlines)} /PageMode /UseOutlines"
              f" /Dests << /chapter3 << /D [{ref(page_obj[2])} /FitH 300] >> >>"
              f" /Names << /Dests {ref(names_root)} >> >>")
objects[2] = f"<< /Type /Pages /Kids [{' '.join(ref(p) for p in page_obj)}] /Count {pages} >>"
for i, p in enumerate(page_obj):
    text = f"BT /F1 48 Tf 72 700 Td (Page {i + 1}) Tj ET BT /F1 24 Tf 72 400 Td (Mark at 400) Tj ET"
    objects[p] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {ref(p + 1)}"
                  f" /Resources << /Font << /F1 {ref(font)} >> >> >>")
    objects[p + 1] = f"<< /Length {len(text)} >>\nstream\n{text}\nendstream"
objects[font] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
objects[outlines] = (f"<< /Type /Outlines /First {ref(first_item)} /Last {ref(first_item + len(items) - 1)}"
                     f" /Count {len(items)} >>")
for i, (title, dest) in enumerate(items):
    body = f"<< /Title ({title}) /Parent {ref(outlines)} {dest}"
    if i > 0:
        body += f" /Prev {ref(first_item + i - 1)}"
    if i + 1 < len(items):
        body += f" /Next {ref(first_item + i + 1)}"
    objects[first_item + i] = body + " >>"
objects[names_root] = f"<< /Kids [{ref(names_kid1)} {ref(names_kid2)}] >>"
objects[names_kid1] = (f"<< /Limits [(section.4) (section.4)]"
                       f" /Names [(section.4) [{ref(page_obj[3])} /XYZ null 500 null]] >>")
objects[names_kid2] = (f"<< /Limits [(section.5) (section.5)]"
                       f" /Names [(section.5) << /D [{ref(page_obj[4])} /FitBH 200] >>] >>")

out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for n in sorted(objects):
    offsets[n] = len(out)
    out += f"{n} 0 obj\n{objects[n]}\nendobj\n".encode("latin-1")
xref = len(out)
size = max(objects) + 1
out += f"xref\n0 {size}\n0000000000 65535 f \n".encode()
for n in range(1, size):
    out += f"{offsets[n]:010d} 00000 n \n".encode()
out += f"trailer\n<< /Size {size} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
with open(sys.argv[1] if len(sys.argv) > 1 else "outline_destinations.pdf", "wb") as f:
    f.write(out)
