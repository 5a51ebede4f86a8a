#!/usr/bin/env bash
# Runs a Windows program under wine64 in the prefix of this test run (KARDIV_WINEPREFIX, made fresh
# by scripts/test.sh); without one, a private prefix is made on first use. x86 programs run in the
# same 64-bit prefix through Wine's 32-bit side (wine32), as on 64-bit Windows.
# KARDIV_WINEARCH=win32 asks for a 32-bit Windows instead: Wine's 32-bit side alone, in a prefix
# that has to be of that kind from its start.
set -euo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [ "${KARDIV_WINEARCH:-win64}" = win32 ]; then
    wine=$(dirname "$(readlink -f "$wine")")/wine
    export WINEARCH=win32
fi
source "$(dirname "$0")/wine-prefix.sh"
prefix=$KARDIV_WINEPREFIX
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# No desktop integration, no Mono or Gecko downloads (there is no network to fetch them from).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || wineserver -w
fi
exec "$wine" "$@"
