#!/usr/bin/env bash
# Waits until every program of this test's Wine prefix has ended, at most 60 s, then ends what is
# left. A test that follows another in the same prefix starts only then: the installer holds a
# machine-wide lock while it runs, and an earlier test's uninstall hand-over copy, still ending
# when that test has, would have the next install refused as a second one.
set -uo pipefail
source "$(dirname "$0")/wine-prefix.sh"
server=$(dirname "$(readlink -f "$(command -v wine64 || echo /usr/lib/wine/wine64)")")/wineserver
[ -f "$KARDIV_WINEPREFIX/system.reg" ] || exit 0
export WINEPREFIX=$KARDIV_WINEPREFIX
timeout 60 "$server" -w 2>/dev/null || "$server" -k 2>/dev/null
exit 0
