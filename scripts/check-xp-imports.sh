#!/usr/bin/env bash
# Fails when a program imports a function that Windows XP SP3 lacks: such a program does not
# start there at all (the loader refuses it before the first line runs).
#   check-xp-imports.sh OBJDUMP PROGRAM...
# The functions are listed in post-xp-functions.txt beside this script.
set -euo pipefail
export LC_ALL=C
objdump=$1
shift
list=$(dirname "$0")/post-xp-functions.txt
status=0
for program in "$@"; do
    imports=$("$objdump" -p "$program" | awk '
        /^\tDLL Name: / { dll = $3; next }
        dll != "" && /^\t[0-9a-f]+\t +[0-9]+  [A-Za-z_]/ { print dll, $3 }')
    if [ -z "$imports" ]; then
        echo "FAIL: no import table read from $program"
        status=1
        continue
    fi
    late=$(grep -v '^#' "$list" | grep -v '^$' | sort -u |
        join -1 1 -2 2 - <(sort -k2,2 <<<"$imports") 2>/dev/null | awk '{print $2 "!" $1}')
    if [ -n "$late" ]; then
        echo "FAIL: $(basename "$program") imports what Windows XP SP3 lacks:"
        printf '  %s\n' $late
        status=1
    else
        echo "ok: $(basename "$program"): $(wc -l <<<"$imports") imports, all present on Windows XP SP3"
    fi
done
exit $status
