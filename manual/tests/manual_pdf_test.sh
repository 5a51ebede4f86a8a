#!/usr/bin/env bash
# The manual's PDF as F1 opens it: its pages are there, every chapter of the source is in its
# text with its Portuguese accents intact, and the window's pictures are in it.
#   manual_pdf_test.sh MANUAL.pdf SOURCE.md
set -euo pipefail
pdf=$1
source=$2
fail() {
    echo "$*" >&2
    exit 1
}
for tool in pdfinfo pdftotext pdfimages; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: $tool is not installed (scripts/setup-deps.sh installs poppler-utils)"
        exit 77
    fi
done
[ -s "$pdf" ] || fail "$pdf was not produced"

info=$(pdfinfo "$pdf") || fail "$pdf is not a readable PDF"
pages=$(sed -nE 's/^Pages: +([0-9]+)/\1/p' <<<"$info")
grep -q '^Page size: *595' <<<"$info" || fail "not A4: $(grep 'Page size' <<<"$info")"
# The chapters alone fill more than a few pages; a shorter PDF lost its text.
[ "$pages" -ge 6 ] || fail "only $pages pages"

# The fi and fl ligatures of the typeface come out as one character each.
text=$(pdftotext -layout "$pdf" - | sed "s/ﬁ/fi/g; s/ﬂ/fl/g")
while IFS= read -r heading; do
    grep -qF -- "$heading" <<<"$text" || fail "chapter missing from the PDF: $heading"
done < <(sed -nE 's/^#+ (.*)/\1/p' "$source")
for phrase in "Solução de problemas" "kardiv-cli provision" "kardiv-cli doctor" "Sincronizado"; do
    grep -qF -- "$phrase" <<<"$text" || fail "'$phrase' missing from the PDF"
done

pictures=$(grep -c '!\[' "$source")
# Window-sized, not the small stand-in a text layout draws for a picture it could not find.
found=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image" && $4 >= 400' | wc -l)
[ "$found" -ge "$pictures" ] || fail "$found pictures in the PDF, the source links $pictures"
echo "$pdf: $pages pages, $found pictures"
