#!/usr/bin/env bash
# Seeds Wine's registry with reader device keys, then runs the tests that read them and the
# device-change broadcasts that name them.
set -euo pipefail
wine_run=$1
tests=$2
enum='HKLM\SYSTEM\CurrentControlSet\Enum\USB'
add() { "$wine_run" reg add "$@" /f >/dev/null; }
reader() { # hw instance friendly-name port-digits
    local key="$enum\\$1\\$2"
    add "$key" /v HardwareID /t REG_MULTI_SZ /d "USB\\$1&REV_0140\\0USB\\$1"
    add "$key" /v LocationInformation /t REG_SZ /d 'Port_#0002.Hub_#0001'
    [ -z "$3" ] || add "$key" /v FriendlyName /t REG_SZ /d "$3"
}
reader 'VID_F0CA&PID_0418' KDVTEST01 'USB Serial Device (COM7)'
reader 'VID_F0CA&PID_0652' KDVTEST02 ''
add "$enum\\VID_F0CA&PID_0652\\KDVTEST02" /v ParentIdPrefix /t REG_SZ /d '7&1a2b3c4d&0'
add "$enum\\VID_F0CA&PID_0652&MI_00\\7&1a2b3c4d&0&0000" /v FriendlyName /t REG_SZ \
    /d 'USB Serial Device (COM12)'
reader 'VID_F0CA&PID_0418' KDVTEST03 ''
add "$enum\\VID_F0CA&PID_0418\\KDVTEST03" /v FriendlyName /t REG_DWORD /d 5
reader 'VID_F0CA&PID_0418' KDVTEST04 'USB Serial Device (COM9)'
KARDIV_REGISTRY_SEEDED=1 exec "$wine_run" "$tests" --gtest_filter='SeededRegistry.*'
