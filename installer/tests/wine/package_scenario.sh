# Sourced by the Wine tests that install copies of the sample package in a work area of the
# prefix, C:\$area, after they set `run`, `c`, `root`, `package`, `driver` (the dialog driver),
# `pnputil` (its stand-in), `work` (a host folder) and `area`. Scenarios say "check" for each
# point; `failures` counts the points missed.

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

uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
programs='C:\Program Files' portdrv=portdrv64.exe
if [ "${KARDIV_WINEARCH:-win64}" = win32 ]; then
    # 32-bit Windows: the "[exec]" sections start the x86 build.
    portdrv=portdrv32.exe
elif [ "$("$root/scripts/pe-bits.sh" "$package/install.exe")" = 32 ]; then
    uninstall_key='HKLM\SOFTWARE\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
    programs='C:\Program Files (x86)'
fi
tavo="$c/${programs#C:\\}/Tavo"
installed=$tavo/Kardiv
entry="$uninstall_key\\Kardiv V1.5"
start_menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kardiv V1.5"
ansi() { printf '%s' "$1" | iconv -f utf-8 -t cp1252; }
logged() { grep -aqF -- "$(ansi "$2")" "$1"; }
not_logged() { ! logged "$@"; }
has_entry() { "$run" reg query "$entry" >/dev/null 2>&1; }
no_entry() { ! has_entry; }
snapshot() {
    (cd "$c" && find . \( -path './windows/temp' -o -path './users/*/Temp' -o -path "./$area" \
        -o -path './users/*/AppData/Local' -o -path './windows/Installer' \) -prune -o -print |
        LC_ALL=C sort)
    "$run" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' || true
}

# sample NAME: a copy of the sample package in C:\$area\NAME\Kardiv with the pnputil stand-in.
sample() {
    local dir=$c/$area/$1/Kardiv
    mkdir -p "$c/$area/$1"
    cp -r "$package" "$dir"
    cp "$pnputil" "$dir/driver/pnputil.exe"
    printf 'Instala=sim\r\nDesinstala=sim\r\nDesktop=nao\r\nStart=sim\r\nDiretorio=%s\\Tavo\r\n' \
        "$programs" >"$c/$area/answers.txt"
}
# unattended NAME LOG [ARGUMENTS...]: prints install.exe's exit code (124: still running after
# $limit seconds, 180 unless set).
unattended() {
    local status=0
    timeout "${limit:-180}" "$run" "C:\\$area\\$1\\Kardiv\\install.exe" "${@:3}" '*unattended' \
        "*answers=C:\\$area\\answers.txt" "*log=C:\\$area\\$2.log" >/dev/null 2>&1 || status=$?
    echo "$status"
}
# uninstall LOG: the registered command, unattended; waits for the hand-over copy to end.
uninstall() {
    local command
    command=$("$run" reg query "$entry" /v UninstallString | tr -d '\r' |
        sed -nE 's/.*REG_SZ +"([^"]*)" "([^"]*)"$/\1\n\2/p')
    mapfile -t command <<<"$command"
    "$run" "${command[0]}" "${command[1]}" '*unattended' "*answers=C:\\$area\\answers.txt" \
        "*log=C:\\$area\\$1.log" >/dev/null 2>&1 || true
    "$run" "$driver" wait-gone install.exe 120 >/dev/null
}
final_state() { # the prefix as before the test
    rm -f "$c/windows/temp/install.exe" "$c/windows/temp/Kardiv V1.5_Unistall_Log.txt"
    snapshot >"$work/after"
    diff "$work/before" "$work/after"
}
# A run that broke off must not leave an installation that refuses the next tests' installs.
remove_leftovers() {
    local program
    for program in Kardiv.exe ping.exe install.exe; do
        "$run" "$driver" wait-gone "$program" 0 >/dev/null 2>&1
    done
    "$run" reg delete "$entry" /f >/dev/null 2>&1
    rm -rf "$tavo" "$start_menu"
    rm -f "$c/windows/Fonts/kardiv-sinais.ttf" "$c"/windows/sys*/tavovcp.*
}
