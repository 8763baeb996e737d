#!/usr/bin/env python3
"""Finds the first PDF page drawn on the X screen and compares it with pdftoppm's picture of it.

Usage:
  screen_page.py find             prints "left top width" of the widest run of white pixels
                                  (the page's blank top margin), or nothing
  screen_page.py compare PDF PAGE W H LEFT TOP ROWS
                                  prints the mean difference per channel between the screen at
                                  LEFT,TOP and the page drawn alone by pdftoppm at W x H, over
                                  the first ROWS rows
  screen_page.py makepdf PATH PAGES
                                  writes a Letter-size PDF whose pages each show a frame and a
                                  black block whose place near the top depends on the page
  screen_page.py makeshaded PATH PAGES
                                  writes a Letter-size PDF whose pages are shaded all over, with
                                  the page's number as a row of black squares, so that no white is
                                  left where a page is drawn
  screen_page.py makeheavy PATH
                                  writes a one-page PDF that takes hours to draw: forms nested ten
                                  deep, each drawing the next ten times
  screen_page.py view             prints "left top right bottom blank digest place" of the page
                                  column of the document view (bounded by the view's grey
                                  background): blank counts the rows with white in them (a page
                                  not drawn), digest stands for its pixels, place for where the
                                  view stands, drawn or not; nothing when no view shows
Needs ImageMagick's import and pdftoppm.
"""
import hashlib
import re
import subprocess
import sys
import tempfile


def read_ppm(data):
    # P6 <w> <h> <max>\n<rgb bytes>
    parts = []
    pos = 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    pos += 1
    if parts[0] != b"P6" or int(parts[3]) != 255:
        raise ValueError("not an 8-bit PPM")
    return int(parts[1]), int(parts[2]), data[pos:]


def screen():
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    return read_ppm(out)


def longest_white_run(row, width):
    best = (0, 0)
    run = 0
    for x in range(width):
        if row[3 * x:3 * x + 3] == b"\xff\xff\xff":
            run += 1
            if run > best[1]:
                best = (x - run + 1, run)
        else:
            run = 0
    return best


def find_page(width, height, pixels):
    """The page's blank top margin: at least 10 rows in a row whose widest white run is the same."""
    stride = width * 3
    runs = [longest_white_run(pixels[y * stride:(y + 1) * stride], width) for y in range(height)]
    best = (0, 0, 0)
    y = 0
    while y < height:
        end = y
        while end + 1 < height and runs[end + 1] == runs[y]:
            end += 1
        if end - y + 1 >= 10 and runs[y][1] > best[2]:
            best = (runs[y][0], y, runs[y][1])
        y = end + 1
    return best


def write_pdf(path, pages):
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, " ".join("%d 0 R" % (3 + 2 * i)
                                                                          for i in range(pages)))]
    for i in range(pages):
        content = ("0 0 0 RG 4 w 20 20 572 752 re S\n"
                   "0 0 0 rg %d 600 100 100 re f\n" % (72 + 110 * (i % 4)))
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>" % (4 + 2 * i))
        objects.append("<< /Length %d >>\nstream\n%sendstream" % (len(content), content))
    write_objects(path, objects)


def write_objects(path, objects):
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (number, body)).encode()
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
    out += "".join("%010d 00000 n \n" % o for o in offsets).encode()
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)).encode()
    with open(path, "wb") as f:
        f.write(out)


def write_shaded_pdf(path, pages):
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, " ".join("%d 0 R" % (3 + 2 * i)
                                                                          for i in range(pages)))]
    for i in range(pages):
        squares = "".join("%d 700 30 30 re " % (60 + 45 * bit) for bit in range(12) if (i + 1) >> bit & 1)
        content = "1 0.85 0.5 rg 0 0 612 792 re f\n0 0 0 RG 4 w 20 20 572 752 re S\n0 0 0 rg %sf\n" % squares
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>" % (4 + 2 * i))
        objects.append("<< /Length %d >>\nstream\n%sendstream" % (len(content), content))
    write_objects(path, objects)


def write_heavy_pdf(path, depth=10):
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
               " /Resources << /XObject << /F 5 0 R >> >> >>",
               "<< /Length 6 >>\nstream\n/F Do\nendstream"]
    for level in range(depth):
        last = level == depth - 1
        content = "0 0 1 1 re f\n" * 10 if last else "q 1 0 0 1 0.01 0.01 cm /F Do Q\n" * 10
        resources = "" if last else " /Resources << /XObject << /F %d 0 R >> >>" % (6 + level)
        objects.append("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792]%s /Length %d >>\nstream\n%sendstream"
                       % (resources, len(content), content))
    write_objects(path, objects)


def view(width, height, pixels):
    """The document view's page column: the most common span of a row that lies between two runs
    of the view's grey background, over the rows on which both of those runs' ends are grey."""
    stride = width * 3
    grey = re.compile(rb"(?:\x80\x80\x80){4,}")
    spans = {}
    for y in range(height):
        row = pixels[y * stride:(y + 1) * stride]
        # Whole pixels inside each match: a match may begin inside a pixel.
        runs = [((m.start() + 2) // 3, m.end() // 3) for m in grey.finditer(row)]
        for (_, end), (start, _) in zip(runs, runs[1:]):
            if start - end >= 100:
                spans[(end, start)] = spans.get((end, start), 0) + 1
    if not spans:
        return None
    left, right = max(spans, key=spans.get)

    def edges_grey(y):
        return all(pixels[y * stride + 3 * x:y * stride + 3 * x + 3] == b"\x80\x80\x80" for x in (left - 1, right))
    best, top = (0, 0), None
    for y in range(height + 1):
        if y < height and edges_grey(y):
            top = y if top is None else top
        elif top is not None:
            best = max(best, (y - top, top))
            top = None
    rows, top = best
    digest = hashlib.sha256()
    # Where the view stands, whether or not its pages are drawn yet: the rows of the gaps between
    # pages, and the document window's navigation bar below the view, which shows the page.
    place = hashlib.sha256()
    blank = 0
    white = re.compile(rb"(?:\xff\xff\xff){4}")
    for y in range(top, top + rows):
        row = pixels[y * stride + left * 3:y * stride + right * 3]
        digest.update(row)
        blank += 1 if white.search(row) else 0
        if row == b"\x80\x80\x80" * (right - left):
            place.update(b"%d," % y)
    for y in range(top + rows, min(height, top + rows + 24)):
        place.update(pixels[y * stride + left * 3:y * stride + right * 3])
    return left, top, right, top + rows, blank, digest.hexdigest()[:16], place.hexdigest()[:16]


def main():
    if sys.argv[1] == "find":
        w, h, px = screen()
        left, top, run = find_page(w, h, px)
        if run >= 100:
            print(left, top, run)
    elif sys.argv[1] == "compare":
        pdf, page, pw, ph, left, top, rows = sys.argv[2], sys.argv[3], *map(int, sys.argv[4:9])
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["pdftoppm", "-f", page, "-l", page, "-singlefile", "-scale-to-x", str(pw),
                            "-scale-to-y", str(ph), pdf, folder + "/p"], check=True)
            with open(folder + "/p.ppm", "rb") as f:
                ew, eh, expected = read_ppm(f.read())
        w, h, px = screen()
        rows = min(rows, eh, h - top)
        cols = min(ew, w - left)
        total = 0
        for y in range(rows):
            a = px[((top + y) * w + left) * 3:((top + y) * w + left + cols) * 3]
            b = expected[y * ew * 3:(y * ew + cols) * 3]
            total += sum(abs(p - q) for p, q in zip(a, b))
        print("%.2f" % (total / (3.0 * rows * cols)))
    elif sys.argv[1] == "makepdf":
        write_pdf(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "makeshaded":
        write_shaded_pdf(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "makeheavy":
        write_heavy_pdf(sys.argv[2])
    elif sys.argv[1] == "view":
        found = view(*screen())
        if found:
            print(*found)

main()
