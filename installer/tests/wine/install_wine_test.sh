#!/usr/bin/env bash
# Installs the sample package for real in the Wine prefix of this test run and removes it
# again through its registered uninstall command, then checks that the prefix is as before.
#   install_wine_test.sh dialogs|unattended PACKAGE DIALOG_DRIVER PNPUTIL_STAND_IN
# "dialogs" answers the real windows through the dialog driver; "unattended" runs without
# them, from an answers file, and reads the log. An x86 package runs through Wine's 32-bit side
# in the same 64-bit prefix, as on 64-bit Windows: its default folder is "Program Files (x86)"
# and its uninstall entry lands in the registry's 32-bit view. With KARDIV_WINEARCH=win32 the
# package goes onto a 32-bit Windows (a prefix of that kind beside the test run's own), where
# the "[exec]" sections start portdrv32.exe and "[system64]" is not read.
set -euo pipefail
mode=$1 package=$2 driver=$3 pnputil=$4
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/scripts/wine-run.sh
source "$root/scripts/wine-prefix.sh"
windows_bits=64
if [ "${KARDIV_WINEARCH:-win64}" = win32 ]; then
    windows_bits=32 KARDIV_WINEPREFIX=$KARDIV_WINEPREFIX-win32
fi
c=$KARDIV_WINEPREFIX/drive_c
# shellcheck source=wine_scenario.sh
source "$root/installer/tests/wine/wine_scenario.sh"
work=$(mktemp -d)
cleanup() {
    rm -rf "$work" "$c/pkg"
    return 0
}
trap cleanup EXIT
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

# The windows need a display; the test command usually provides one.
prepare_prefix

uninstall_key64='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key32='HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key=$uninstall_key64 programs='C:\Program Files'
system32=syswow64 exec_section='[exec64]' portdrv_args='-a C:\Windows\SysWOW64\tavovcp.inf'
if [ "$windows_bits" = 32 ]; then
    system32=system32 exec_section='[exec]' portdrv_args='-a C:\Windows\System32\tavovcp.inf'
elif [ "$("$root/scripts/pe-bits.sh" "$package/install.exe")" = 32 ]; then
    uninstall_key=$uninstall_key32 programs='C:\Program Files (x86)'
fi
programs_dir=$c/${programs#C:\\}
snapshot() {
    (cd "$c" && find . \( -path './windows/temp' -o -path './users/*/Temp' -o -path './pkg' \
        -o -path './users/*/AppData/Local' -o -path './windows/Installer' \) -prune -o -print |
        LC_ALL=C sort)
    "$run" reg query "$uninstall_key64" /s 2>/dev/null | tr -d '\r' || true
    # A prefix whose 32-bit side never ran (the kernel starts no 32-bit program) has no 32-bit
    # view yet: a key that is not there holds no entries.
    if [ "$windows_bits" != 32 ]; then
        "$run" reg query "$uninstall_key32" /s 2>/dev/null | tr -d '\r' || true
    fi
}
snapshot >"$work/before"

mkdir -p "$c/pkg"
cp -r "$package" "$c/pkg/Kardiv"
cp "$pnputil" "$c/pkg/Kardiv/driver/pnputil.exe"
# The shortcuts' entry names the program in the package's bin folder; questions and links go by
# its file name.
entry=$(grep -a '^\[Desktop\]' "$package/install.ini" | awk '{print $2}' | tr -d '\r')
entry=${entry#\\}
program=${entry##*\\}
link=${program%.*}.lnk
installed="$programs_dir/Tavo/Kardiv"
desktop=$(ls -d "$c"/users/*/Desktop | grep -v /Public/ | head -n1)
start_menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kardiv V1.5"

has_text() { grep -aqF -- "$2" "$1"; }
in_folder() { # file name, folder name: where the file landed under windows/
    local found
    found=$(find "$c/windows" -maxdepth 2 -iname "$1" | head -n1)
    [ -n "$found" ] && [ "$(basename "$(dirname "$found")" | tr A-Z a-z)" = "$2" ]
}
recorded() { # the chosen directory, then the record of the files the install created
    local text want
    want=$(printf '[InstDir]\r\n%s\\Tavo\r\n[Criados]\r\n' "$programs")
    text=$(cat "$installed/install.ini")
    [[ $text == *"$want"* ]]
}
ansi() { printf '%s' "$1" | iconv -f utf-8 -t cp1252; }

check_installed() {
    check "package copied" test -f "$installed/install.exe" -a -f "$installed/manuais/LEIAME.txt"
    check "clean-up ran" test ! -e "$installed/leia-antes.txt"
    check "directory recorded in the installed script" recorded
    check "font copied" test -f "$c/windows/Fonts/kardiv-sinais.ttf"
    check "[system32] file in the 32-bit system folder" in_folder tavovcp.inf "$system32"
    if [ "$windows_bits" = 64 ]; then
        check "[system64] file in the 64-bit system folder" in_folder tavovcp.cat system32
    else
        check "[system64] not read on 32-bit Windows" \
            test -z "$(find "$c/windows" -iname tavovcp.cat)"
    fi
    "$run" reg query "$uninstall_key\\Kardiv V1.5" /v UninstallString | tr -d '\r' >"$work/entry"
    check "uninstall entry" has_text "$work/entry" \
        "\"$programs\\Tavo\\Kardiv\\install.exe\" \"$programs\\Tavo\\Kardiv\""
    check "Start-menu shortcut" has_text "$start_menu/$link" "$program"
    check "Start-menu shortcut targets the installed program" \
        has_text "$start_menu/$link" "Tavo\\Kardiv\\$entry"
    check "the configurator window is the shortcuts' program" test "$entry" = 'bin\Kardiv.exe'
    check "configurator installed beside the command line tool" \
        test -f "$installed/bin/Kardiv.exe" -a -f "$installed/bin/kardiv-cli.exe"
    check "$exec_section chosen on $windows_bits-bit Windows, its portdrv ran pnputil" has_text \
        "$c/pkg/Kardiv/driver/pnputil-args.txt" "$portdrv_args"
}

uninstall_command() {
    sed -nE 's/.*REG_SZ +"([^"]*)" "([^"]*)"$/\1\n\2/p' "$work/entry"
}

check_removed() {
    check "temporary copy left in C:\\WINDOWS\\Temp" test -f "$c/windows/temp/install.exe"
    check "package folder removed" test ! -e "$installed"
    check "font removed" test ! -e "$c/windows/Fonts/kardiv-sinais.ttf"
    check "Start-menu folder removed" test ! -e "$start_menu"
}

if [ "$mode" = dialogs ]; then
    cat >"$work/install.steps" <<STEPS
Confirmação|Instala Kardiv V1.5 ?|&Sim
Confirmação|Usar "$programs\\Tavo" Como diretório de instalação?|&Sim
Confirmação|Criar atalho no Desktop para $program ?|&Sim
Confirmação|Adicionar $program ao Menu Iniciar ?|&Sim
Confirmação|Adicionar LEIAME.txt ao Menu Iniciar ?|&Não
Instalação|Fim da Instalação|OK
STEPS
    cp "$work/install.steps" "$c/pkg/install.steps"
    check "install answered through its windows" \
        "$run" "$driver" run 'C:\pkg\install.steps' 'C:\pkg\Kardiv\install.exe'
    check_installed
    check "desktop shortcut" test -f "$desktop/$link"
    check "desktop shortcut targets the installed program" \
        has_text "$desktop/$link" "Tavo\\Kardiv\\$entry"
    check "declined shortcut not made" test ! -e "$start_menu/LEIAME.lnk"

    mapfile -t command < <(uninstall_command)
    # A shortcut marked read-only since the install stays; the declined one is no failure.
    chmod a-w "$desktop/$link"
    cat >"$c/pkg/uninstall.steps" <<STEPS
Confirmação|Desinstala Kardiv V1.5 ?|&Sim
***Relatório de desinstalação***|Não foi possivel remover [Desktop] $link|OK
Instalação|Fim da Desinstalação|OK
STEPS
    check "registered uninstall command answered through its windows" \
        "$run" "$driver" run 'C:\pkg\uninstall.steps' "${command[0]}" "${command[1]}"
    check_removed
    check "hand-over copy to be deleted at the next restart" deleted_at_restart
    check "hand-over copy finished" "$run" "$driver" wait-gone install.exe 60
    check "Wine restarted" restart_windows
    check "hand-over copy deleted by the restart" test ! -e "$c/windows/temp/install.exe"
    check "nothing left to delete at the next restart" nothing_for_the_restart
    # Only the report would have kept the installation directory: it goes beside the
    # hand-over copy instead.
    report="$c/windows/temp/Kardiv V1.5_Unistall_Log.txt"
    check "report file beside the hand-over copy" \
        test "$(cat "$report")" = "$(ansi "Não foi possivel remover [Desktop] $link"$'\r')"
    check "installation directory removed with the package" test ! -e "$programs_dir/Tavo"
    rm "$report"
    chmod u+w "$desktop/$link"
    rm "$desktop/$link"
else
    printf 'Instala=sim\r\nDiretorio=%s\\Tavo\r\nDesktop=nao\r\n' "$programs" >"$c/pkg/answers.txt"
    check "unattended install ends with success" "$run" 'C:\pkg\Kardiv\install.exe' '*unattended' \
        '*answers=C:\pkg\answers.txt' '*log=C:\pkg\install.log'
    check "install log" has_text "$c/pkg/install.log" "$(ansi 'Fim da Instalação')"
    check_installed
    check "desktop shortcut declined by the answers file" test ! -e "$desktop/$link"

    mapfile -t command < <(uninstall_command)
    check "unattended uninstall hands over" "$run" "${command[0]}" "${command[1]}" '*unattended' \
        '*log=C:\pkg\uninstall.log'
    check "temporary copy finished" "$run" "$driver" wait-gone install.exe 60
    check "the declined shortcut is no failure" \
        bash -c "! grep -aq Relat '$c/pkg/uninstall.log'"
    check "uninstall log" has_text "$c/pkg/uninstall.log" "$(ansi 'Fim da Desinstalação')"
    check_removed
    check "installation directory removed with the package" test ! -e "$programs_dir/Tavo"
    check "no report written" test ! -e "$c/windows/temp/Kardiv V1.5_Unistall_Log.txt"
fi

rm -f "$c/windows/temp/install.exe"
snapshot >"$work/after"
if ! diff "$work/before" "$work/after"; then
    fail "the prefix is not as it was before the install"
fi
echo "ok: prefix as before"
echo "PASS: $mode"
