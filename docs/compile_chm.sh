#!/bin/sh
# compile_chm.sh <project.hhp> <output.chm>
# Compiles the help pages with Free Pascal's CHM compiler in a scratch copy of their folder (the
# compiler writes beside the project), then mends the one header byte it gets wrong: it repeats
# the first GUID where the format has {7C01FD11-7BAA-11D0-9E0C-00A0C922E6EC}, which libmspack
# refuses. The project, contents and index files are written in UTF-8 here; a CHM keeps them in
# the Windows code page of the book's language, which is what viewers read its title and contents
# lists in, so they are turned into it first. The result replaces the output only when all of this
# worked.
set -eu
project=$1
output=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$(dirname "$project")"/. "$scratch"
language=$(sed -n 's/^Language=0x\([0-9A-Fa-f]*\).*/\1/p' "$project" | tr -d '\r')
case $(( 0x${language:-409} & 0x3FF )) in
2 | 25 | 34 | 35) codepage=1251 ;;
5 | 14 | 21) codepage=1250 ;;
8) codepage=1253 ;;
31) codepage=1254 ;;
*) codepage=1252 ;;
esac
for file in "$scratch"/*.hhp "$scratch"/*.hhc "$scratch"/*.hhk; do
    [ -f "$file" ] || continue
    sed "s/charset=utf-8/charset=windows-$codepage/I" "$file" | iconv -f UTF-8 -t "CP$codepage" >"$file.cp"
    mv "$file.cp" "$file"
done
(cd "$scratch" && chmcmd --no-html-scan "$(basename "$project")" >compile.log 2>&1) || {
    cat "$scratch/compile.log" >&2
    exit 1
}
chm=$scratch/$(sed -n 's/^Compiled file=//p' "$project" | tr -d '\r')
byte=$(od -An -tx1 -j40 -N1 "$chm" | tr -d ' ')
case $byte in
10) printf '\021' | dd of="$chm" bs=1 seek=40 conv=notrunc status=none ;;
11) ;;
*) echo "compile_chm.sh: unexpected header byte $byte in $chm" >&2; exit 1 ;;
esac
mkdir -p "$(dirname "$output")"
cp "$chm" "$output.new"
mv "$output.new" "$output"
