#!/usr/bin/env bash
# Runs the Win32 window tests under Wine on the X display of the test run; without one they skip.
# With the native tree's kardiv-readersim at hand, the device registry knows a VRN-418 on COM7
# and the reader test starts the simulator behind that port.
# Usage: run_window_tests.sh WINE-RUN READERSIM [--dpi N] PROGRAM [ARGUMENTS]
# --dpi runs them with the display at N DPI (Wine's scale setting, set in the prefix for the run
# and put back as it was afterwards, the test failing or not).
set -euo pipefail
wine_run=$1
readersim=$2
shift 2
dpi=""
if [ "${1:-}" = --dpi ]; then
    dpi=$2
    shift 2
fi
source "$(dirname "$wine_run")/wine-prefix.sh"
prefix=$KARDIV_WINEPREFIX
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: the Win32 window tests skip"
    exit 77
fi
"$wine_run" cmd /c exit >/dev/null 2>&1 || true
desktop='HKCU\Control Panel\Desktop'
if [ -n "$dpi" ]; then
    # The value the prefix had, as reg prints it ("LogPixels REG_DWORD 0x90"); none: Wine's 96.
    was=$("$wine_run" reg query "$desktop" /v LogPixels 2>/dev/null |
        awk '$1 == "LogPixels" { print $3 }' | tr -d '\r') || was=""
    restore() {
        if [ -n "$was" ]; then
            "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((was))" /f >/dev/null
        else
            "$wine_run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
        fi
    }
    trap restore EXIT
    "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
fi
if [ -x "$readersim" ]; then
    key='HKLM\SYSTEM\CurrentControlSet\Enum\USB\VID_F0CA&PID_0418\KDVWIN01'
    "$wine_run" reg add "$key" /v HardwareID /t REG_MULTI_SZ \
        /d 'USB\VID_F0CA&PID_0418&REV_0150\0USB\VID_F0CA&PID_0418' /f >/dev/null
    "$wine_run" reg add "$key" /v FriendlyName /t REG_SZ /d 'USB Serial Device (COM7)' /f >/dev/null
    "$wine_run" reg add "$key" /v LocationInformation /t REG_SZ /d 'Port_#0001.Hub_#0001' \
        /f >/dev/null
    mkdir -p "$prefix/dosdevices"
    rm -f "$prefix/dosdevices/com7"
    # The line window's test: eight VRK-652 on COM11 to COM18, each port linked by its stand-in.
    for i in 1 2 3 4 5 6 7 8; do
        key="HKLM\SYSTEM\CurrentControlSet\Enum\USB\VID_F0CA&PID_0652\KDVLN0$i"
        "$wine_run" reg add "$key" /v HardwareID /t REG_MULTI_SZ \
            /d 'USB\VID_F0CA&PID_0652&REV_0150\0USB\VID_F0CA&PID_0652' /f >/dev/null
        "$wine_run" reg add "$key" /v FriendlyName /t REG_SZ /d "USB Serial Device (COM1$i)" \
            /f >/dev/null
        rm -f "$prefix/dosdevices/com1$i"
    done
    # The reader test starts the simulator itself, timed to its steps. Its leaks are the native
    # tests' to find: ended here by a signal at any moment, the sanitizer's leak check at exit
    # was seen to stall under its own ptrace tracer, spinning on after the test had gone.
    export KARDIV_READERSIM=$readersim KARDIV_COM7_LINK=$prefix/dosdevices/com7
    export KARDIV_LINE_PORTS=$prefix/dosdevices
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
else
    echo "no kardiv-readersim at $readersim: the reader tests skip"
fi
"$wine_run" "$@"
