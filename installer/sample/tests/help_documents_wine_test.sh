#!/usr/bin/env bash
# The installed package as a technician meets it: installs the sample package in the Wine prefix
# of this test run, starts the configurator from its desktop shortcut (the shortcut's working
# folder), takes a stand-in reader, presses F1 and picks "Especificação", and checks that the
# shell opened the manual and the model's sheet from the installed manuais folder. A stand-in
# viewer is registered for .pdf in the prefix for the test's length. The package is removed
# again through its uninstall command.
#   help_documents_wine_test.sh PACKAGE DRIVER PNPUTIL_STAND_IN READERSIM
set -euo pipefail
package=$1 driver=$2 pnputil=$3 readersim=$4
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/scripts/wine-run.sh
source "$root/scripts/wine-prefix.sh"
prefix=$KARDIV_WINEPREFIX
c=$prefix/drive_c
fail() {
    echo "FAIL: $*"
    exit 1
}
check() { # description, command...
    local what=$1
    shift
    "$@" || fail "$what"
    echo "ok: $what"
}
if [ ! -x "$readersim" ]; then
    echo "no kardiv-readersim at $readersim (the native tree's): skipped"
    exit 77
fi
# shellcheck source=../../tests/wine/wine_scenario.sh
source "$root/installer/tests/wine/wine_scenario.sh"
prepare_prefix
classes='HKLM\Software\Classes'
uninstall_key64='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key32='HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key=$uninstall_key64 programs='C:\Program Files'
if [ "$("$root/scripts/pe-bits.sh" "$package/install.exe")" = 32 ]; then
    uninstall_key=$uninstall_key32 programs='C:\Program Files (x86)'
fi
installed="$c/${programs#C:\\}/Tavo/Kardiv"
sim=""
cleanup() {
    [ -n "$sim" ] && kill "$sim" 2>/dev/null
    for view in 64 32; do
        "$run" reg delete "$classes\\.pdf" /f /reg:$view >/dev/null 2>&1 || true
        "$run" reg delete "$classes\\KardivTestPdf" /f /reg:$view >/dev/null 2>&1 || true
    done
    # Whatever the outcome, the next test finds no earlier installation.
    if "$run" reg query "$uninstall_key\\Kardiv V1.5" >/dev/null 2>&1; then
        "$run" "$installed_win\\install.exe" "$installed_win" '*unattended' \
            '*log=C:\pkg\uninstall.log' >/dev/null 2>&1 || true
        for _ in $(seq 120); do
            "$run" reg query "$uninstall_key\\Kardiv V1.5" >/dev/null 2>&1 || break
            sleep 0.5
        done
    fi
    "$run" reg delete "$uninstall_key\\Kardiv V1.5" /f >/dev/null 2>&1 || true
    rm -rf "$c/pkg" "$c/${programs#C:\\}/Tavo" "$c/windows/temp/install.exe"
    rm -f "$c/windows/Fonts/kardiv-sinais.ttf"
    return 0
}
installed_win="$programs\\Tavo\\Kardiv"
trap cleanup EXIT
desktop=$(ls -d "$c"/users/*/Desktop | grep -v /Public/ | head -n1)

for document in Manual_Kardiv.pdf Especificacao_VRN418.pdf Especificacao_VRK652Kdv.pdf; do
    check "the package carries manuais\\$document" test -s "$package/manuais/$document"
done

rm -rf "$c/pkg"
mkdir -p "$c/pkg"
cp -r "$package" "$c/pkg/Kardiv"
cp "$pnputil" "$c/pkg/Kardiv/driver/pnputil.exe"
cp "$driver" "$c/pkg/help_documents_driver.exe"
printf 'Instala=sim\r\nDiretorio=%s\\Tavo\r\nDesktop=sim\r\nStart=nao\r\n' "$programs" \
    >"$c/pkg/answers.txt"
"$root/scripts/wine-idle.sh"
check "unattended install" "$run" 'C:\pkg\Kardiv\install.exe' '*unattended' \
    '*answers=C:\pkg\answers.txt' '*log=C:\pkg\install.log'
check "desktop shortcut" test -f "$desktop/Kardiv.lnk"

# The viewer the shell starts for a .pdf: the driver, which writes down what it was given. Wine
# keeps the classes of x86 programs apart (Wow6432Node), so both views get it.
for view in 64 32; do
    "$run" reg add "$classes\\.pdf" /ve /d KardivTestPdf /f /reg:$view >/dev/null
    "$run" reg add "$classes\\KardivTestPdf\\shell\\open\\command" /ve \
        /d '"C:\pkg\help_documents_driver.exe" open "%1"' /f /reg:$view >/dev/null
done

# A VRN-418 on COM7, as the window tests seed it, behind kardiv-readersim's pseudo-terminal.
key='HKLM\SYSTEM\CurrentControlSet\Enum\USB\VID_F0CA&PID_0418\KDVWIN01'
"$run" reg add "$key" /v HardwareID /t REG_MULTI_SZ \
    /d 'USB\VID_F0CA&PID_0418&REV_0150\0USB\VID_F0CA&PID_0418' /f >/dev/null
"$run" reg add "$key" /v FriendlyName /t REG_SZ /d 'USB Serial Device (COM7)' /f >/dev/null
"$run" reg add "$key" /v LocationInformation /t REG_SZ /d 'Port_#0001.Hub_#0001' /f >/dev/null
mkdir -p "$prefix/dosdevices"
rm -f "$prefix/dosdevices/com7"
# Ended by a signal, the stand-in's leak check at exit (the native tests' business) was seen to
# stall under its own ptrace tracer: none here, and a kill should the end not take.
ASAN_OPTIONS=detect_leaks=0 timeout -k 5 90 "$readersim" --model VRN-418 --revision 0150 \
    --link "$prefix/dosdevices/com7" </dev/null >/dev/null 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$prefix/dosdevices/com7" ] && break; sleep 0.1; done

desktop_win=$("$run" winepath -w "$desktop/Kardiv.lnk" 2>/dev/null | tr -d '\r')
check "F1 and \"Especificação\" from the shortcut's program" "$run" 'C:\pkg\help_documents_driver.exe' \
    press "$desktop_win" \
    '\\?\USB#VID_F0CA&PID_0418#KDVWIN01#{a5dcbf10-6530-11d2-901f-00c04fb951ed}'

mapfile -t opened < <(tr -d '\r' <"$c/pkg/opened.txt")
same_path() { [ "$(tr 'A-Z' 'a-z' <<<"$1")" = "$(tr 'A-Z' 'a-z' <<<"$2")" ]; }
check "F1 opened the installed manual (${opened[0]:-})" \
    same_path "${opened[0]:-}" "$installed_win\\manuais\\Manual_Kardiv.pdf"
check "\"Especificação\" opened the VRN-418 sheet (${opened[1]:-})" \
    same_path "${opened[1]:-}" "$installed_win\\manuais\\Especificacao_VRN418.pdf"
check "the opened manual is the rendered PDF" \
    cmp -s "$installed/manuais/Manual_Kardiv.pdf" "$package/manuais/Manual_Kardiv.pdf"
echo "PASS"
