#!/usr/bin/env bash
# The Windows and the Linux window place the model's controls alike: the lists of rectangles their
# window tests write at start ("name parent left top width height") agree, control by control.
# Inside a group box the controls start below its title, whose line height is the face's: there
# every control of a group may sit lower or higher by the same few pixels.
set -euo pipefail
qt=$1
win32=$2
if [ ! -s "$qt" ]; then
    echo "no rectangles of the Linux window at $qt (the native tree's window tests write them)"
    exit 77
fi
if [ ! -s "$win32" ]; then
    echo "no rectangles of the Windows window at $win32"
    exit 1
fi
awk -v tolerance=3 '
    function fail(text) { print text; bad = 1 }
    FNR == NR { parent[$1] = $2; left[$1] = $3; top[$1] = $4; width[$1] = $5; height[$1] = $6
                next }
    { seen[$1] = 1 }
    !($1 in parent) { fail($1 ": only in the Windows window"); next }
    $2 != parent[$1] { fail($1 ": parent " $2 " in the Windows window, " parent[$1] " in Linux") }
    $3 != left[$1] || $5 != width[$1] || $6 != height[$1] {
        fail($1 ": left, width, height " $3 " " $5 " " $6 " in the Windows window, " \
             left[$1] " " width[$1] " " height[$1] " in Linux")
    }
    {
        shift = $4 - top[$1]
        if (!($2 in parent)) {
            if (shift != 0) fail($1 ": top " $4 " in the Windows window, " top[$1] " in Linux")
        } else if (!($2 in groupShift)) {
            groupShift[$2] = shift
            if (shift > tolerance || -shift > tolerance)
                fail($2 ": its controls " shift " px lower in the Windows window")
        } else if (shift != groupShift[$2]) {
            fail($1 ": " shift " px lower in the Windows window, the rest of " $2 " " \
                 groupShift[$2])
        }
        compared++
    }
    END {
        for (name in parent) if (!(name in seen)) fail(name ": only in the Linux window")
        if (!bad) print compared " controls placed alike"
        exit bad
    }
' "$qt" "$win32"
