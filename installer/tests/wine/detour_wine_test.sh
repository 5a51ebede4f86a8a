#!/usr/bin/env bash
# The paths around a normal install of the sample package, for real in the Wine prefix of this
# test run, in parts that each begin and end with the prefix as it was, so that they can run side
# by side in prefixes of their own:
#   failed   a failed install
#   media    a package on read-only media, a second install, an uninstall while the
#            configurator runs
#   driver   a driver step that fails, an uninstall while a file of the package is in use
#   restart  a driver step that asks for a restart
#   cd       a package copied from a CD, its files read-only
#   detour_wine_test.sh PART PACKAGE DIALOG_DRIVER PNPUTIL_STAND_IN
# An x86 package runs through Wine's 32-bit side in the same 64-bit prefix, as on 64-bit Windows.
set -euo pipefail
part=$1 package=$2 driver=$3 pnputil=$4
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/scripts/wine-run.sh
source "$root/scripts/wine-prefix.sh"
c=$KARDIV_WINEPREFIX/drive_c
# shellcheck source=wine_scenario.sh
source "$root/installer/tests/wine/wine_scenario.sh"
work=$(mktemp -d) area=detour
# shellcheck source=package_scenario.sh
source "$root/installer/tests/wine/package_scenario.sh"
mounted="" holder=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    chmod -R u+w "$c/detour" 2>/dev/null
    rm -rf "$work" "$c/detour"
    [ "$failures" = 0 ] || remove_leftovers
    return 0
}
trap 'status=$?; [ "$status" = 0 ] || failures=$((failures + 1)); cleanup' EXIT

prepare_prefix
snapshot >"$work/before"

entry_values() { # version, publisher and icon of the entry
    "$run" reg query "$entry" | tr -d '\r' >"$work/values"
    grep -q 'DisplayVersion.*1\.5$' "$work/values" && grep -q 'Publisher.*Tavo$' "$work/values" &&
        grep -qiF 'DisplayIcon    REG_SZ    '"$programs"'\Tavo\Kardiv\bin\Kardiv.exe' "$work/values"
}

# A run that stops undoes what it made, and the next install goes through.
failed_install() {
    sample broken
    sed -i 's/\[system32\] \\driver\\tavovcp.inf/& \\driver\\falta.inf/' \
        "$c/detour/broken/Kardiv/install.ini"
    cp "$c/detour/broken/Kardiv/install.ini" "$work/broken.ini"
    cat >"$c/detour/broken.steps" <<STEPS
Confirmação|Instala Kardiv V1.5 ?|&Sim
Confirmação|Usar "$programs\\Tavo" Como diretório de instalação?|&Sim
*|Arquivo C:\\detour\\broken\\Kardiv\\driver\\falta.inf não existe|OK
Instalação|Abortando instalação Erro na cópia de [system32]\\driver\\falta.inf|OK
Instalação|Falha 3 na Instalação|OK
STEPS
    check "failed install answered through its windows" \
        "$run" "$driver" run 'C:\detour\broken.steps' 'C:\detour\broken\Kardiv\install.exe'
    check "failed install: no uninstall entry left" no_entry
    check "failed install: no package folder left" test ! -e "$installed"
    check "failed install: its font taken away" test ! -e "$c/windows/Fonts/kardiv-sinais.ttf"
    check "failed install: no installation directory left" test ! -e "$tavo"
    check "failed install: the package's script unchanged" \
        cmp "$work/broken.ini" "$c/detour/broken/Kardiv/install.ini"
}

# Read-only media: the package folder cannot be written to.
read_only_media() {
    sample media
    ro=$c/detour/media/Kardiv
    if [ "$(id -u)" = 0 ] && mount --bind "$ro" "$ro" 2>/dev/null &&
        mount -o remount,ro,bind "$ro" 2>/dev/null; then
        mounted=$ro
    else
        [ -z "$(findmnt -n "$ro" 2>/dev/null)" ] || umount "$ro"
        chmod -R a-w "$ro"
    fi
    check "read-only media: the package folder refuses writes" \
        bash -c "! touch '$ro/probe' 2>/dev/null"
    check "read-only media: the install ends with success" test "$(unattended media media)" = 0
    check "read-only media: the last message" logged "$c/detour/media.log" 'Fim da Instalação'
    check "read-only media: the installed script records the directory" \
        logged "$installed/install.ini" "[InstDir]"
    check "entry: version, publisher and icon" entry_values
}

# A second install names the entry to uninstall first.
second_install() {
    sample again
    cat >"$c/detour/again.steps" <<STEPS
Confirmação|Instala Kardiv V1.5 ?|&Sim
Instalação|Adicionar ou remover programas: "Kardiv V1.5")|OK
STEPS
    check "second install points to the Control Panel entry" \
        "$run" "$driver" run 'C:\detour\again.steps' 'C:\detour\again\Kardiv\install.exe'
}

# Uninstalling while the configurator runs: it is asked to close first.
configurator_open() {
    (cd "$installed/bin" && exec "$run" "${programs}\\Tavo\\Kardiv\\bin\\Kardiv.exe") \
        >/dev/null 2>&1 &
    check "configurator open: its window shows" "$run" "$driver" wait-window Kardiv.exe 60
    # A shortcut marked read-only since the install stays, and the report says so.
    chmod a-w "$start_menu/LEIAME.lnk"
    uninstall open
    check "configurator open: closed by the uninstall" "$run" "$driver" wait-gone Kardiv.exe 5
    check "configurator open: package folder removed" test ! -e "$installed"
    check "configurator open: entry removed" no_entry
    check "configurator open: uninstall ended" logged "$c/detour/open.log" 'Fim da Desinstalação'
    # The report keeps no folder of its own, and the hand-over copy goes at the next restart.
    check "report: no installation directory kept for it" test ! -e "$tavo"
    check "report: a .txt file beside the hand-over copy" \
        test -f "$c/windows/temp/Kardiv V1.5_Unistall_Log.txt"
    check "report: the read-only shortcut, not the declined one" test \
        "$(cat "$c/windows/temp/Kardiv V1.5_Unistall_Log.txt")" = \
        "$(ansi $'Não foi possivel remover [Start] LEIAME.lnk\r')"
    check "hand-over copy deleted at the next restart" deleted_at_restart
    chmod u+w "$start_menu/LEIAME.lnk"
    rm -r "$start_menu"
}

# A driver step that fails is reported.
failing_driver() {
    export KARDIV_PNPUTIL_EXIT=5
    check "failing driver: the install ends with its own code" test "$(unattended media driver)" = 5
    unset KARDIV_PNPUTIL_EXIT
    check "failing driver: the last message names the program and its code" \
        logged "$c/detour/driver.log" \
        "Instalação terminada com erros:"$'\r\n'"$portdrv terminou com o código 5"
    check "failing driver: no plain end" not_logged "$c/detour/driver.log" 'Fim da Instalação'
    check "failing driver: the rest was installed" test -f "$installed/bin/Kardiv.exe"
}

# A file of the package in use: the entry stays, with what it starts, until the retry.
file_in_use() {
    (cd "$installed/manuais" && exec "$run" cmd /c "ping -n 120 127.0.0.1 >em-uso.txt") \
        >/dev/null 2>&1 &
    holder=$!
    check "file in use: its program runs" "$run" "$driver" wait-running ping.exe 30
    uninstall busy
    check "file in use: entry kept" has_entry
    check "file in use: the uninstaller is there for the retry" test -f "$installed/install.exe"
    check "file in use: the report says why" logged "$c/detour/busy.log" \
        'Entrada "Kardiv V1.5" mantida'
    # Ended at once: the driver ends every program of that name.
    "$run" "$driver" wait-gone ping.exe 0 >/dev/null 2>&1 || true
    wait "$holder" 2>/dev/null || true
    holder=""
    uninstall retry
    check "retry: package folder removed" test ! -e "$installed"
    check "retry: entry removed" no_entry
    # The fonts, system files and shortcuts went with the first run.
    check "retry: what is gone already is no failure" not_logged "$c/detour/retry.log" 'Relat'
    check "retry: the uninstall ended" logged "$c/detour/retry.log" 'Fim da Desinstalação'
    check "retry: installation directory removed" test ! -e "$tavo"
}

# Files copied from a CD keep their read-only mark, and so do their copies in the installation.
read_only_files() {
    sample cd
    find "$c/detour/cd/Kardiv" -type f -exec chmod a-w {} +
    check "read-only files: the install ends with success" test "$(unattended cd cd)" = 0
    check "read-only files: the last message" logged "$c/detour/cd.log" 'Fim da Instalação'
    check "read-only files: cleaned up" test ! -e "$installed/leia-antes.txt"
    # Wine shows a file without write permission as read-only; root may write to it all the same.
    check "read-only files: the installed copies keep the mark" \
        test "$(stat -c %A "$installed/bin/Kardiv.exe" | cut -c3)" = -
    uninstall cdout
    check "read-only files: package folder removed" test ! -e "$installed"
    check "read-only files: entry removed" no_entry
    check "read-only files: the uninstall ended" logged "$c/detour/cdout.log" 'Fim da Desinstalação'
}

# A driver step that asks for a restart says so.
restart_request() {
    export KARDIV_PNPUTIL_EXIT=3010
    # A Unix exit status keeps only the low byte of 3010.
    check "restart request: the install ends with 3010" \
        test "$(unattended media restart)" = $((3010 % 256))
    unset KARDIV_PNPUTIL_EXIT
    check "restart request: the last message asks for it" logged "$c/detour/restart.log" \
        "Fim da Instalação"$'\r\n'"Reinicie o computador para concluir a instalação."
    uninstall last
    check "last uninstall: entry removed" no_entry
}

case $part in
failed) failed_install ;;
media)
    read_only_media
    second_install
    configurator_open
    ;;
driver)
    sample media
    failing_driver
    file_in_use
    ;;
restart)
    sample media
    restart_request
    ;;
cd) read_only_files ;;
*)
    echo "detour_wine_test.sh: no part $part" >&2
    exit 2
    ;;
esac
check "prefix as before" final_state
[ "$failures" -eq 0 ]
