#!/usr/bin/env bash
# Unattended installs of the sample package that meet the machine as it is: no pnputil (Windows
# XP, Wine), an installation directory that is not there yet, a full disk, a second install or
# an uninstall started while one runs. Each ends with the prefix as it began.
#   fault_wine_test.sh PACKAGE DIALOG_DRIVER PNPUTIL_STAND_IN
# An x86 package runs through Wine's 32-bit side in the same 64-bit prefix, as on 64-bit Windows;
# with KARDIV_WINEARCH=win32 it goes onto a 32-bit Windows (a prefix of that kind beside the test
# run's own), where portdrv32.exe meets the missing pnputil as on Windows XP.
set -euo pipefail
package=$1 driver=$2 pnputil=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/scripts/wine-run.sh
source "$root/scripts/wine-prefix.sh"
[ "${KARDIV_WINEARCH:-win64}" != win32 ] || KARDIV_WINEPREFIX=$KARDIV_WINEPREFIX-win32
c=$KARDIV_WINEPREFIX/drive_c
# shellcheck source=wine_scenario.sh
source "$root/installer/tests/wine/wine_scenario.sh"
work=$(mktemp -d) area=faults
# shellcheck source=package_scenario.sh
source "$root/installer/tests/wine/package_scenario.sh"
small=$c/Cheio mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work" "$c/faults" "$c/Outro"
    rmdir "$small" 2>/dev/null || true
    [ "$failures" = 0 ] || remove_leftovers
    return 0
}
trap 'status=$?; [ "$status" = 0 ] || failures=$((failures + 1)); cleanup' EXIT

prepare_prefix
snapshot >"$work/before"
# directory FOLDER: the answers file names it as the installation directory.
directory() {
    sed -i "s/^Diretorio=.*/Diretorio=${1//\\/\\\\}\r/" "$c/faults/answers.txt"
}
system_inf() { find "$c/windows" -maxdepth 2 -iname tavovcp.inf | grep -q .; }

# No pnputil: the driver step fails at once and says why, and no window waits for anyone.
sample bare
rm "$c/faults/bare/Kardiv/driver/pnputil.exe"
# 124: a window still waited for someone after a minute.
check "no pnputil: the install ends with the driver step's failure" \
    test "$(limit=60 unattended bare bare)" = 5
check "no pnputil: the log says why" \
    logged "$c/faults/bare.log" "portdrv: pnputil não foi encontrado"
check "no pnputil: the last message names the program and its code" logged "$c/faults/bare.log" \
    "Instalação terminada com erros:"$'\r\n'"$portdrv terminou com o código 2"
check "no pnputil: no plain end" not_logged "$c/faults/bare.log" 'Fim da Instalação'
uninstall bare-removed
check "no pnputil: uninstalled" no_entry

# A directory that is not there yet gets the package folder in it, and goes with the uninstall.
sample new
directory 'C:\Outro'
check "new directory: the install ends with success" test "$(unattended new new)" = 0
check "new directory: the package folder in it" test -f "$c/Outro/Kardiv/install.exe"
check "new directory: the package's files only there" test ! -e "$c/Outro/install.exe"
check "new directory: the installed script records it" \
    logged "$c/Outro/Kardiv/install.ini" "[InstDir]"$'\r\n''C:\Outro'
check "new directory: the last message" logged "$c/faults/new.log" 'Fim da Instalação'
uninstall new-removed
check "new directory: uninstalled" no_entry
check "new directory: removed with the package" test ! -e "$c/Outro"

# A full disk: the copy stops, says so, and takes away every folder and file it made.
mkdir -p "$small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m kardiv-full "$small" 2>/dev/null; then
    mounted=$small
    sample full
    directory 'C:\Cheio\Novo'
    check "full disk: the install fails" test "$(unattended full full)" = 1
    check "full disk: the log says so" logged "$c/faults/full.log" \
        'Copia cancelada: disco cheio em C:\Cheio\Novo'
    check "full disk: nothing left on it" test -z "$(ls -A "$small")"
    check "full disk: no uninstall entry" no_entry
    umount "$small" && mounted=""
else
    echo "skipped: full disk (a small file system is mounted as root only)"
fi
rmdir "$small"

# Two runs at once: while the first is in its driver step, a second install and the uninstall
# are refused at their start and leave the first's install whole.
sample first
sample second
(KARDIV_PNPUTIL_MS=20000 unattended first first >"$work/first.status") &
first=$!
check "two runs: the first reaches its driver step" "$run" "$driver" wait-running pnputil.exe 60
check "two runs: a second install is refused" test "$(limit=60 unattended second second)" = 3
check "two runs: the second says why" logged "$c/faults/second.log" \
    "Outra instalação ou desinstalação está em andamento"
"$run" "$programs\\Tavo\\Kardiv\\install.exe" "$programs\\Tavo\\Kardiv" '*unattended' \
    '*answers=C:\faults\answers.txt' '*log=C:\faults\third.log' >/dev/null 2>&1 || true
check "two runs: an uninstall is refused" logged "$c/faults/third.log" \
    "Outra instalação ou desinstalação está em andamento"
wait "$first"
check "two runs: the first ends with success" test "$(cat "$work/first.status")" = 0
check "two runs: the first's entry stays" has_entry
check "two runs: the first's driver file stays" system_inf
uninstall two-removed
check "two runs: uninstalled" no_entry

check "prefix as before" final_state
[ "$failures" -eq 0 ]
