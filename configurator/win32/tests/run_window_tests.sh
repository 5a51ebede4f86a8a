#!/usr/bin/env bash
# Runs the Win32 window tests under Wine on the X display of the test run; without one they skip.
# With the native tree's kardiv-readersim at hand, a stand-in VRN-418 waits behind COM7 and the
# device registry knows it, for the reader tests.
set -euo pipefail
wine_run=$1
readersim=$2
shift 2
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: the Win32 window tests skip"
    exit 77
fi
prefix=${KARDIV_WINEPREFIX:-${TMPDIR:-/tmp}/kardiv-wine-$(id -u)}
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
sim=""
cleanup() {
    # The simulator and the pipe that feeds it run in a process group of their own.
    [ -n "$sim" ] && kill -- -"$sim" 2>/dev/null
    rm -f "$prefix/dosdevices/com7"
    return 0
}
trap cleanup EXIT
if [ -x "$readersim" ]; then
    key='HKLM\SYSTEM\CurrentControlSet\Enum\USB\VID_F0CA&PID_0418\KDVWIN01'
    "$wine_run" reg add "$key" /v HardwareID /t REG_MULTI_SZ \
        /d 'USB\VID_F0CA&PID_0418&REV_0150\0USB\VID_F0CA&PID_0418' /f >/dev/null
    "$wine_run" reg add "$key" /v FriendlyName /t REG_SZ /d 'USB Serial Device (COM7)' /f >/dev/null
    "$wine_run" reg add "$key" /v LocationInformation /t REG_SZ /d 'Port_#0001.Hub_#0001' \
        /f >/dev/null
    mkdir -p "$prefix/dosdevices"
    rm -f "$prefix/dosdevices/com7"
    # The simulator reads commands from its input: an open, silent pipe keeps it serving.
    setsid bash -c 'sleep 600 | "$@"' simulator "$readersim" --model VRN-418 --revision 0150 \
        --link "$prefix/dosdevices/com7" </dev/null >/dev/null 2>&1 &
    sim=$!
    for _ in $(seq 50); do [ -L "$prefix/dosdevices/com7" ] && break; sleep 0.1; done
    export KARDIV_READER_SEEDED=1
else
    echo "no kardiv-readersim at $readersim: the reader tests skip"
fi
"$wine_run" "$@"
