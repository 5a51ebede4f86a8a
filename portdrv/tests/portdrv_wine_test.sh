#!/usr/bin/env bash
# portdrv under Wine against a stand-in "pnputil" that records its arguments and ends with a
# chosen exit code.   portdrv_wine_test.sh PORTDRV PNPUTIL_STAND_IN
set -euo pipefail
portdrv=$1 pnputil=$2
run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
source "$(dirname "$run")/wine-prefix.sh"
"$run" cmd /c exit >/dev/null 2>&1
folder=portdrv-test-$$
dir=$KARDIV_WINEPREFIX/drive_c/$folder
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"
cp "$portdrv" "$dir/portdrv.exe"
cp "$pnputil" "$dir/pnputil.exe"
failures=0

# expect PNPUTIL-EXIT EXPECTED-EXIT LINE... ("-" as PNPUTIL-EXIT: no pnputil to be found)
expect() {
    local code=$1 want_exit=$2
    shift 2
    local want got status=0
    want=$(printf '%s\n' "$@")
    [ "$code" != - ] || rm -f "$dir/pnputil.exe"
    # Redirected, the lines come in the console's code page: 850 on a Portuguese Windows. No
    # box of the shell's may wait for someone to close it (124: still waiting).
    got=$(cd "$dir" && KARDIV_PNPUTIL_EXIT=$code LC_ALL=pt_BR.UTF-8 \
        timeout 60 "$run" "C:\\$folder\\portdrv.exe" ignored args |
        tr -d '\r' | iconv -f cp850 -t utf-8) || status=$?
    if [ "$got" = "$want" ] && [ "$status" = "$want_exit" ]; then
        echo "ok: pnputil $code -> exit $status"
    else
        printf 'FAIL: pnputil %s: exit %s (want %s), output:\n%s\nwanted:\n%s\n' "$code" \
            "$status" "$want_exit" "$got" "$want"
        failures=$((failures + 1))
    fi
}

notice='***Processo pode demorar alguns minutos, favor aguardar***'
expect 0 0 "$notice" "Driver OK"
# Each build names the INF where the installer's "[system32]" puts it for a program of its
# bitness; a 32-bit process reaches SysWOW64 as "System32".
bits=$("$(dirname "$0")/../../scripts/pe-bits.sh" "$portdrv")
inf='-a C:\Windows\SysWOW64\tavovcp.inf'
[ "$bits" = 64 ] || inf='-a C:\Windows\System32\tavovcp.inf'
if grep -aqF -- "$inf" "$dir/pnputil-args.txt"; then
    echo "ok: pnputil started with the $bits-bit build's INF path"
else
    echo "FAIL: pnputil arguments: $(cat "$dir/pnputil-args.txt")"
    failures=$((failures + 1))
fi
# pnputil's code goes on, so that the installer can ask for the restart or name the failure
# (a Unix exit status keeps only its low byte).
expect 3010 $((3010 % 256)) "$notice" "Driver OK" \
    "Reinicie o computador para concluir a instalação do driver"
expect 5 5 "$notice" "Falha do pnputil, código 5"
# Not there (Windows XP, Wine): said at once, with the system's code for a missing file.
expect - 2 "$notice" "pnputil não foi encontrado"
[ "$failures" -eq 0 ]
