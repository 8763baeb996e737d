#!/usr/bin/env bash
# language_walk.sh <folder>: a scratch copy of this tree in <folder> with the language walk of
# docs/dev/contributing.md taken for French, half done: the steps the walk lists, and no others.
#   1. resources/lang/languages.txt: French's row names its source, marked partial, and its help.
#   2. resources/lang/fr.po: the half-done catalogue of the walk (tests/data/lang/fr.po).
#   3. docs/fr/: the pages of docs/en/, the start page and project in French (tests/data/help/fr/).
# Then, in <folder>: scripts/setup (the fr_FR.UTF-8 locale), cmake --preset default,
# cmake --build --preset default and scripts/test, with French a third built language. The copy
# takes the tree as it is checked out, changes not yet committed included; a <folder> below build/
# keeps the compiler cache's results (its base folder is the same).
set -eu
folder=${1:?usage: language_walk.sh <folder>}
root=$(cd "$(dirname "$0")/../.." && pwd)
[ ! -e "$folder" ] || { echo "$folder exists already" >&2; exit 1; }
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$folder"

cd "$folder"
# A repository of its own, as a clone is: the checks that list the tree's files ask git, which
# would otherwise answer for the repository around a copy below build/.
git init -q .
table=resources/lang/languages.txt
awk -F'|' -v OFS='|' '$1 ~ /^78 / { $8 = " fr.po partial "; $9 = " fr   " } { print }' "$table" >"$table.new"
mv "$table.new" "$table"
grep -q '^78 .*| fr.po partial |' "$table" || { echo "French's row was not found in $table" >&2; exit 1; }
cp tests/data/lang/fr.po resources/lang/fr.po
mkdir docs/fr
cp docs/en/*.html docs/en/*.hhc docs/en/*.hhk docs/fr/
cp tests/data/help/fr/* docs/fr/
echo "The walk's tree is in $folder: run scripts/setup, cmake --preset default," \
    "cmake --build --preset default and scripts/test there."
