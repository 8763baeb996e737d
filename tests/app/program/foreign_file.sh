#!/usr/bin/env bash
# A PDF that another program wrote and a mail or an editor then changed: Ghostscript's file with a
# line put in after its header, so that every byte offset its cross-reference table gives is
# wrong. Named on the command line, it opens and its first page shows as pdftoppm draws it.
set -u
prog=$1
support=$(dirname "$0")/../../support
. "$support/program_env.sh"
page=("python3" "$support/screen_page.py")

cat >"$home/page.ps" <<'PS'
%!PS
<< /PageSize [595 842] >> setpagedevice
/Helvetica findfont 48 scalefont setfont
72 640 moveto (Page 1) show
0.2 0.4 0.8 setrgbcolor 72 400 300 60 rectfill
showpage
PS
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile="$home/made.pdf" "$home/page.ps" ||
    fail "Ghostscript did not write the file"
pdf=$home/changed.pdf
{ head -n 1 "$home/made.pdf"; echo "% a line put in"; tail -n +2 "$home/made.pdf"; } >"$pdf"
qpdf --check "$pdf" >/dev/null 2>&1 && fail "the changed file's offsets are still right"

"$prog" -i "$pdf" &
pid=$!
wid=$(wait_for_window "$pid")
[ -n "$wid" ] || fail "the main window did not appear"
read -r left top width <<<"$(find_page)"
[ -n "${width:-}" ] || fail "no page was drawn"
height=$(((width * 842 + 297) / 595))
same=$("${page[@]}" compare "$pdf" 1 "$width" "$height" "$left" "$top" 400)
echo "page 1 at $left,$top, $width pixels wide: difference $same to pdftoppm's page 1"
awk -v a="$same" 'BEGIN { exit !(a < 3) }' || fail "the drawn page differs from pdftoppm's page 1"

wmctrl -ic "$wid"
wait_for_exit "$pid"
[ "$rc" = running ] && fail "the program did not end after its window was closed"
exit "$rc"
