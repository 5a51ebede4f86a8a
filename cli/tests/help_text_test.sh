#!/usr/bin/env bash
# kardiv-cli's help as a technician reads it in an 80-column console: no line breaks in the
# middle, every command it lists can do its work in this build, and the platform's own words
# (a Windows build speaks of COM ports and Ctrl-C only, a Linux build keeps its device paths).
#   help_text_test.sh linux|windows CLI [RUNNER]
set -uo pipefail
platform=$1
cli=$2
runner=${3:-}
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
cli() { $runner "$cli" "$@" 2>&1 | tr -d '\r'; }

help=$(cli --help)
[ -n "$help" ] || fail "kardiv-cli --help printed nothing"
long=$(awk 'length($0) > 79 {print length($0) ": " $0}' <<<"$help")
[ -z "$long" ] || fail "lines wider than 79 columns:"$'\n'"$long"

mapfile -t commands < <(sed -nE 's/^  ([a-z]+) (\[|--|[A-Z]).*/\1/p' <<<"$help")
[ ${#commands[@]} -ge 8 ] || fail "only ${#commands[@]} commands listed: ${commands[*]}"
for command in "${commands[@]}"; do
    own=$(cli "$command" --help)
    grep -q "^  $command " <<<"$own" || fail "$command --help does not show $command"
    long=$(awk 'length($0) > 79' <<<"$own")
    [ -z "$long" ] || fail "$command --help: lines wider than 79 columns"
    # A bad option is refused by a command that can work; one this build lacks says so instead.
    if cli "$command" --no-such-option | grep -qiE "not available in this build|Linux side only"; then
        fail "--help lists $command, which this build cannot run"
    fi
done

if [ "$platform" = windows ]; then
    # A USB location as Linux writes it, and the reader stand-in, a Linux program, too.
    for linux_word in /dev/ XDG_DATA_HOME '~/' SIGTERM SIGHUP udev ModemManager sysfs 1-2.3 \
        stand-in; do
        ! grep -qF -- "$linux_word" <<<"$help" || fail "Windows help speaks of $linux_word"
    done
    if grep -q '^  provision' <<<"$help"; then
        grep -qF 'Port_#0001.Hub_#0001' <<<"$help" || fail "no Windows USB location for --slots"
    fi
    grep -q "PORT is a port name COMn" <<<"$help" || fail "no COM port named in the help"
    grep -q '^  doctor' <<<"$help" && fail "Windows help lists the Linux diagnosis"
else
    for linux_word in /dev/ttyACM0 SIGTERM '^  doctor \[--vid HHHH\]'; do
        grep -q -- "$linux_word" <<<"$help" || fail "Linux help lost $linux_word"
    done
fi
[ "$failed" -eq 0 ] && echo "PASS: $platform help, commands: ${commands[*]}"
exit $failed
