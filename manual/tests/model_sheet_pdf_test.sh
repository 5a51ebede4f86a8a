#!/usr/bin/env bash
# The model sheets as "Especificação" opens them: A4 PDFs whose text names the model, its
# product id and its firmware revisions, accents intact.
#   model_sheet_pdf_test.sh SHEET.pdf...
set -euo pipefail
fail() {
    echo "$*" >&2
    exit 1
}
for tool in pdfinfo pdftotext; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: $tool is not installed (scripts/setup-deps.sh installs poppler-utils)"
        exit 77
    fi
done
for pdf in "$@"; do
    [ -s "$pdf" ] || fail "$pdf was not produced"
    pdfinfo "$pdf" | grep -q '^Page size: *595' || fail "$pdf: not an A4 PDF"
    # The fi and fl ligatures of the typeface come out as one character each.
    text=$(pdftotext -layout "$pdf" - | sed "s/ﬁ/fi/g; s/ﬂ/fl/g")
    # Especificacao_VRK652Kdv.pdf: VRK-652 and 0x0652.
    digits=$(basename "$pdf" | sed -E 's/^Especificacao_VR.([0-9]+).*/\1/')
    for phrase in "Especificação VR" "-$digits" "0x0$digits" "Firmware" "01.40 ou mais" \
        "Informações do leitor"; do
        grep -qF -- "$phrase" <<<"$text" || fail "$pdf: '$phrase' missing"
    done
    echo "$pdf: ok"
done
