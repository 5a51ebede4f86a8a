#!/usr/bin/env bash
# The batch page as a person sees it, in a real headless Chromium: a page written from a small
# record, printed to PDF and read back as text (the record's markup shown as text, not run), its
# charts measured after layout (each has a size, a bar for every step and every reason, and a
# phone-wide window scrolls no sideways), and a screenshot at desktop and at phone width kept in
# the build tree's screenshots folder.
# Chromium missing: a failure under CI (CI=true), a skip with its reason elsewhere.
set -uo pipefail
shopt -s extglob
# An & in a replacement is the text itself, not the match (bash 5.2 made it the match).
shopt -u patsub_replacement 2>/dev/null || true
cli=$1
fixture=$2
shots=$3
fail() {
    echo "FAILED: $*"
    exit 1
}
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    [ "${CI:-}" = true ] && fail "chromium is not installed (scripts/setup-deps.sh installs it)"
    echo "SKIPPED: chromium is not installed (scripts/setup-deps.sh installs it)"
    exit 77
fi
command -v pdftotext >/dev/null || fail "pdftotext is not installed (poppler-utils)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"

# A fresh profile for every run, and nothing that reaches out on its own. Root has no sandbox.
chrome() {
    local sandbox=()
    [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
    timeout 120 "$browser" --headless "${sandbox[@]}" --disable-gpu --disable-quic \
        --no-first-run --disable-background-networking --disable-component-update \
        --disable-sync --user-data-dir="$(mktemp -d "$work/profile.XXXX")" "$@" \
        2>>"$work/chromium.log"
}

"$fixture" "$work/linha.sqlite" || fail "the fixture record was not written"
out=$("$cli" report --html "$work/batch.html" "$work/linha.sqlite" 2>&1)
[ $? -eq 0 ] || fail "report --html: $out"
[ "$out" = "page written: $work/batch.html" ] || fail "report --html said: $out"

# The text after layout, as printed.
chrome --no-pdf-header-footer --print-to-pdf="$work/batch.pdf" "file://$work/batch.html" ||
    fail "chromium did not print the page: $(tail -5 "$work/chromium.log")"
text=$(pdftotext -layout "$work/batch.pdf" - | tr -s ' ')
for expected in "Batch report" "40 units, 2026-12-14T08:00:00.000Z to 2026-12-14T10:55:30.000Z" \
    "a span of 2 h 55 min" \
    "9.9 units" "29" "Units per hour" "Failures by reason" "no-answer" "mismatch" \
    "already-done" "(none)" "By station" "linha-1" "linha-2" "VRN-418" \
    "<script>alert('x')</script>" "\"><img src=x onerror=alert(1)>.tvk"; do
    grep -qF -- "$expected" <<<"$text" || fail "the printed page lacks \"$expected\":"$'\n'"$text"
done

# The charts measured after layout: the test's own copy of the page with a script that writes
# what it measured into the page (the page itself runs none, and its policy would refuse one).
measure='<script>
const size = s => { const b = document.querySelector(s).getBoundingClientRect();
  return Math.round(b.width) + "x" + Math.round(b.height); };
const bars = s => [...document.querySelectorAll(s + " rect.bar")].filter(e => {
  const b = e.getBoundingClientRect(); return Math.min(b.width, b.height) > 0; }).length;
const out = document.createElement("pre");
out.id = "measured";
out.textContent = ["pace " + size("#pace-chart") + " bars " + bars("#pace-chart"),
  "reason " + size("#reason-chart") + " bars " + bars("#reason-chart"),
  "sideways " + (document.documentElement.scrollWidth > innerWidth)].join(";");
document.body.appendChild(out);
</script>'
page=$(<"$work/batch.html")
page=${page/<meta http-equiv=\"Content-Security-Policy\"+([^>])>/}
[[ $page != *Content-Security-Policy* ]] || fail "the copy to measure keeps the page's policy"
printf '%s\n' "${page/<\/body>/$measure</body>}" >"$work/measured.html"
for width in 1280 390; do
    dom=$(chrome --window-size=$width,900 --virtual-time-budget=2000 --dump-dom \
        "file://$work/measured.html") || fail "chromium did not load the page at $width"
    measured=$(sed -n 's/.*<pre id="measured">\([^<]*\)<\/pre>.*/\1/p' <<<"$dom")
    echo "width $width: $measured"
    # Eighteen ten-minute steps from 08:00, each with units; four reasons with failures (the
    # skipped unit's draws no bar).
    [[ $measured =~ ^pace\ [1-9][0-9]*x[1-9][0-9]*\ bars\ 18\;reason\ [1-9][0-9]*x[1-9][0-9]*\ bars\ 4\;sideways\ false$ ]] ||
        fail "the charts at width $width: ${measured:-nothing measured}"
done

# Screenshots of the page itself at desktop and phone width, each with both charts' colours.
for shot in desktop:1280,1700 phone:390,2600; do
    name=${shot%%:*}
    png=$shots/batch-page-$name.png
    rm -f "$png"
    chrome --hide-scrollbars --window-size="${shot#*:}" --screenshot="$png" \
        "file://$work/batch.html" || fail "chromium took no screenshot ($name)"
    [ -s "$png" ] || fail "no screenshot at $png"
    for colour in "#1565c0" "#c62828"; do
        pixels=$(convert "$png" -alpha off -fuzz 4% -fill black +opaque "$colour" \
            -fill white -opaque "$colour" -format "%[fx:round(mean*w*h)]" info:)
        [ "${pixels:-0}" -gt 200 ] || fail "$name screenshot: $pixels pixels of $colour"
    done
    echo "screenshot: $png"
done
echo "PASSED"
