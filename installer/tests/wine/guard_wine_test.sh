#!/usr/bin/env bash
# Packages whose scripts would make install.exe touch what nobody asked for, real runs under
# Wine: each is refused or kept to its own files, and C:\windows ends as it began (every
# folder, and every file's size and time, compared).
#   guard_wine_test.sh INSTALL_EXE DIALOG_DRIVER
set -euo pipefail
# The installer's window needs a display; the test command usually provides one.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$0" "$@"
fi
install_exe=$1 driver=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/scripts/wine-run.sh
source "$root/scripts/wine-prefix.sh"
c=$KARDIV_WINEPREFIX/drive_c
guard=$c/guard
tavo="$c/Program Files/Tavo"
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
cleanup() {
    rm -rf "$guard" "$guard.before" "$guard.after" "$tavo/KardivData"
    rm -f "$c/windows/Fonts/kardiv-guarda.ttf"
    rmdir "$tavo" 2>/dev/null || true
    return 0
}
trap cleanup EXIT
failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
ansi() { printf '%s' "$1" | iconv -f utf-8 -t cp1252; }
logged() { grep -aqF -- "$(ansi "$2")" "$1"; }

"$root/scripts/wine-idle.sh"
"$run" cmd /c exit >/dev/null 2>&1
windows_state() {
    (cd "$c/windows" && find . \( -path ./temp -o -path ./Installer -o -path ./logs \) -prune \
        -o -type d -printf '%p\n' -o -printf '%p %s %T@\n' | grep -v kardiv-guarda.ttf |
        LC_ALL=C sort)
    "$run" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r'
}
# A font of the same name is already there: the install replaces it (fonts are copied without
# a question), the uninstall keeps it.
printf 'fonte de outro programa' >"$c/windows/Fonts/kardiv-guarda.ttf"
mkdir -p "$tavo/KardivData"
# The system's own notepad.exe, which a package's must not replace; a prefix whose 32-bit side
# never ran (the kernel starts no 32-bit program) has none in SysWOW64 yet.
[ -f "$c/windows/syswow64/notepad.exe" ] ||
    cp "$c/windows/system32/notepad.exe" "$c/windows/syswow64/notepad.exe"
windows_state >"$guard.before"

# package NAME SCRIPT-TEXT: a package folder C:\guard\NAME\Kardiv with install.exe, the
# script (lines joined with CR LF) and the files the scripts below name.
package() {
    local dir=$guard/$1/Kardiv
    mkdir -p "$dir/fonts"
    cp "$install_exe" "$dir/install.exe"
    printf '%s\r\n' "${@:2}" >"$dir/install.ini"
    printf 'fonte nova' >"$dir/fonts/kardiv-guarda.ttf"
    printf 'não é o bloco de notas' >"$dir/notepad.exe"
    printf 'biblioteca' >"$dir/kardiv-guarda.dll"
}
# unattended NAME [ARGUMENT]: runs C:\guard\NAME\Kardiv\install.exe without windows; the log
# is C:\guard\NAME.log. Prints the exit code.
unattended() {
    local status=0
    printf 'Instala=sim\r\nDesinstala=sim\r\nSobrescrever=nao\r\nDiretorio=C:\\Program Files\\Tavo\r\n' \
        >"$guard/answers.txt"
    timeout 120 "$run" "C:\\guard\\$1\\Kardiv\\install.exe" "${@:2}" '*unattended' \
        '*answers=C:\guard\answers.txt' "*log=C:\\guard\\$1.log" >/dev/null 2>&1 || status=$?
    echo "$status"
}
uninstall_installed() { # folder argument, from the current directory
    "$run" 'C:\Program Files\Tavo\Kardiv\install.exe' "$1" '*unattended' \
        '*answers=C:\guard\answers.txt' '*log=C:\guard\uninstall.log' >/dev/null 2>&1
    "$run" "$driver" wait-gone install.exe 60 >/dev/null
}

refused_before_anything() { # name, text in the log, script lines...
    local name=$1 text=$2
    shift 2
    package "$name" "$@"
    check "$name: refused with exit 1" test "$(unattended "$name")" = 1
    check "$name: the log says why" logged "$guard/$name.log" "$text"
    check "$name: nothing installed" test ! -e "$tavo/Kardiv"
}
refused_before_anything wildcard 'Erro em [Fonts]: \fonts\*.ttf não é o nome de um arquivo' \
    '[Install]' 'Kardiv V1.5' '[Fonts] \fonts\*.ttf'
refused_before_anything sibling "Erro apagando [CleanUp]C:\\Program Files\\Tavo\\KardivData" \
    '[Install]' 'Kardiv V1.5' '[CleanUp] Data'
refused_before_anything climbing 'nome de pacote inválido "..\..\..\..\..\windows"' \
    '[Install] ..\..\..\..\..\windows' '[Desktop] \install.exe'
refused_before_anything long 'Erro em [Fonts]: caminho longo demais C:\guard\long\Kardiv\aaaa' \
    '[Install]' 'Kardiv V1.5' "[Fonts] \\$(head -c 100000 /dev/zero | tr '\0' a)"
check "sibling folder of the package kept" test -d "$tavo/KardivData"

# Only what the install created goes at uninstall; the folder argument is relative and ends
# in a backslash.
package own '[Install]' 'Kardiv V1.5' '[Fonts] \fonts\kardiv-guarda.ttf' \
    '[system32] \notepad.exe \kardiv-guarda.dll'
check "own: installed" test "$(unattended own)" = 0
check "own: new system file copied" test -f "$c/windows/syswow64/kardiv-guarda.dll"
(cd "$tavo" && uninstall_installed 'Kardiv\')
check "own: removed through a relative folder argument" test ! -e "$tavo/Kardiv"
check "own: uninstall ended" logged "$guard/uninstall.log" 'Fim da Desinstalação'
check "own: created system file removed" test ! -e "$c/windows/syswow64/kardiv-guarda.dll"
check "own: the font that was there before kept" test -f "$c/windows/Fonts/kardiv-guarda.ttf"
check "own: the system's notepad.exe kept" test -f "$c/windows/syswow64/notepad.exe"

# Unattended, a missing exec program ends the run with its error instead of the shell's box.
package missing '[Install]' 'Kardiv V1.5' '[execW764]' '-Falta' 'C:\nao\existe.exe'
check "missing program: exit 1 without waiting for a box" test "$(unattended missing)" = 1
check "missing program: the log says which" logged "$guard/missing.log" \
    'Abortando instalação Erro executando existe.exe'
check "missing program: nothing of the stopped install left" test ! -e "$tavo/Kardiv"

# Closed before its first tick, the installer ends instead of staying invisible.
package closed '[Install]' 'Kardiv V1.5'
check "closed at once: the program ends" "$run" "$driver" close-at-once \
    'C:\guard\closed\Kardiv\install.exe'
check "closed at once: nothing installed" test ! -e "$tavo/Kardiv"

rm -f "$tavo/Kardiv V1.5_Unistall_Log.txt"
windows_state >"$guard.after"
check "C:\\windows as before" diff "$guard.before" "$guard.after"
[ "$failures" -eq 0 ]
