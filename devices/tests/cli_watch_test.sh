#!/usr/bin/env bash
# kardiv-cli watch and list against virtual readers plugged in and out: two readers, the one not
# in use removed, the one in use killed with its descriptor left behind, a reader whose port does
# not open, and a reader stand-in that announces itself in a hub's socket with a lower-case serial
# number, which is listed as it is given.
set -uo pipefail
cli=$1
announce=$2
readersim=$3
# grep -q would stop reading early, and under pipefail the help's broken pipe would read as a
# kardiv-cli without the command.
grep -q '^ *watch' <<<"$("$cli" --help 2>&1)" || exit 77 # not in this kardiv-cli
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
out=$XDG_RUNTIME_DIR/watch.out
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    echo "--- watch output:"
    cat "$out"
    exit 1
}
# Waits until the watch has printed the line that starts with $1.
expect() {
    for _ in $(seq 100); do
        grep -q "^$1" "$out" && return 0
        sleep 0.1
    done
    fail "no line starting with '$1'"
}
plug() { # pid serial [busy] -> the announcer's process id in $plugged
    "$announce" "$@" >/dev/null &
    plugged=$!
    pids+=("$plugged")
}

"$cli" watch >"$out" 2>&1 &
watch=$!
pids+=("$watch")
expect "Watching for"

plug 0418 A1
a1=$plugged
expect "+ COM1  VRN-418  01.40  A1  virtual /dev/pts/[0-9]*  taken: this watch holds its port, as the configurator would$"
plug 0652 B2
b2=$plugged
expect "+ COM2  VRK-652  01.40  B2  virtual .*  waiting: one reader at a time, COM1 is taken$"
kill "$b2"
expect "- COM2  VRK-652  01.40  B2"
kill -KILL "$a1"
wait "$a1" 2>/dev/null
expect "- COM1  VRN-418  01.40  A1"

plug 0418 R3 busy
expect "+ COM1  VRN-418  01.40  R3  virtual .*  refused: the port does not open"
"$readersim" --announce --location 3-1.4 --model 652 --revision 0140 --serial c4 >/dev/null &
sim=$!
pids+=("$sim")
expect "+ COM2  VRK-652  01.40  c4  usb 3-1.4  taken: this watch holds its port, as the configurator would$"

# A serial number with an escape byte: listed, the byte by name.
"$readersim" --announce --model 418 --revision 0140 --serial $'E\x1b[2Jx' >/dev/null &
odd=$!
pids+=("$odd")
expect "+ COM3  VRN-418  01.40  E<1B>\[2Jx  virtual "
listed=$("$cli" list) || fail "list failed"
grep -q "^COM1  VRN-418  01.40  R3  virtual /dev/pts/[0-9]*$" <<<"$listed" || fail "list: $listed"
grep -q "^COM2  VRK-652  01.40  c4  usb 3-1.4$" <<<"$listed" || fail "list: $listed"
grep -q "^COM3  VRN-418  01.40  E<1B>\[2Jx  virtual " <<<"$listed" || fail "list: $listed"
kill "$odd"
expect "- COM3  VRN-418  01.40  E<1B>\[2Jx"

kill "$sim"
expect "- COM2  VRK-652  01.40  c4"
kill -INT "$watch"
wait "$watch" || fail "watch ended with status $?"
[ "$(grep -c '^[+-] ' "$out")" -eq 9 ] || fail "unexpected lines"
echo "watch and list followed every reader"
