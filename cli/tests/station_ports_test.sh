#!/usr/bin/env bash
# The station's readers need no port number: 110 stand-ins plugged in at once all end done, the
# 11 past COM99 named by their paths. A reader whose port another program holds waits, the
# station saying for what, and is taken once the port frees.
set -uo pipefail
cli=$1
readersim=$2
samples=$3
work=$(mktemp -d)
XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
# The stand-ins answer the knock without the lock lights: no display is needed.
unset DISPLAY
script=$samples/vcp-crlf.tvk
declare -A sims=()
cleanup() {
    kill "${sims[@]}" "${holder:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/station_readers.sh"

hub=110
for ((n = 1; n <= hub; n++)); do
    plug "H$n"
done
# Without its readers past COM99 the station would wait for them for ever.
timeout 120 "$cli" provision "$script" --db "$work/hub.sqlite" --count $hub >"$work/hub.out" \
    2>"$work/hub.err"
status=$?
out=$(cat "$work/hub.out")
[ "$status" -eq 0 ] || fail "the hub's station ended with $status: $out $(cat "$work/hub.err")"
tail -n1 <<<"$out" | grep -qx "Station ended: $hub done, 0 failed, 0 interrupted, 0 skipped" ||
    fail "the hub's tally: $out"
[ "$(grep -c '^COM[0-9]* VRK-652 01.50 H[0-9]* done ' <<<"$out")" -eq 99 ] &&
    [ "$(grep -c '^/dev/pts/[0-9]* VRK-652 01.50 H[0-9]* done ' <<<"$out")" -eq 11 ] ||
    fail "the hub's ports: $out"
# Nothing about port numbers running out.
grep -qi 'port' "$work/hub.err" && fail "the hub's station said: $(cat "$work/hub.err")"
for serial in "${!sims[@]}"; do
    unplug "$serial"
done

# Another program holds the reader's port for two seconds, as a terminal program would.
plug W1
pty=$(head -n1 "$work/W1.out")
flock "$pty" sleep 2 &
holder=$!
for _ in $(seq 50); do
    grep -q " FLOCK .* $holder " /proc/locks && break
    sleep 0.1
done
"$cli" provision "$script" --db "$work/wait.sqlite" --count 1 >"$work/wait.out" 2>"$work/wait.err"
status=$?
out=$(cat "$work/wait.out")
[ "$status" -eq 0 ] || fail "the waiting reader's station ended with $status: $out $(cat "$work/wait.err")"
waits="COM1 VRK-652 W1 waits for its port, in use by another program (pid $holder): $pty"
grep -n -x -F "$waits" <<<"$out" | grep -q '^2:' &&
    sed -n 3p <<<"$out" | grep -qx 'COM1 VRK-652 W1 is taken: its port is free' &&
    sed -n 4p <<<"$out" | grep -q '^COM1 VRK-652 01.50 W1 done ' ||
    fail "the waiting reader's lines: $out"
kill -0 "$holder" 2>/dev/null && fail "the reader was taken while its port was held: $out"
exit 0
