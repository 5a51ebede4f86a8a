#!/usr/bin/env bash
# kardiv-cli doctor as a technician runs it: no reader at all, a stand-in reader that is fine and
# then held by another program, and a reader's tty this user may not open (run as nobody, over a
# faked tree of sysfs, udev's records and /dev).
set -uo pipefail
cli=$1
readersim=$2
as_nobody=$(dirname "$0")/../../scripts/as-nobody.sh
work=$(mktemp -d)
chmod 755 "$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    echo "--- status $status, output:"
    echo "$out"
    exit 1
}
run() {
    out=$("$@" 2>&1)
    status=$?
}
has() { grep -qxE -- "$1" <<<"$out" || fail "no line matching: $1"; }
display='warning: no X display \(DISPLAY is not set\): .*'

# An empty tree: nothing on USB, nothing announced.
export KARDIV_DOCTOR_ROOT=$work/empty
mkdir -p "$KARDIV_DOCTOR_ROOT"
run "$cli" doctor
[ "$status" -eq 1 ] || fail "no reader: status"
has 'problem: no reader on USB with vendor id F0CA: .*'
has "$display"
has 'kardiv-cli doctor: 1 problem keeps the readers from use'
run "$cli" doctor --vid 1234
has 'problem: no reader on USB with vendor id 1234: .*'
run "$cli" doctor --vid=1234
has 'problem: no reader on USB with vendor id 1234: .*'
run "$cli" doctor --vid
[ "$status" -eq 2 ] || fail "--vid without a value: status"
# A bad value is named as one, not taken for an unknown argument.
run "$cli" doctor --vid zz
[ "$status" -eq 2 ] || fail "--vid zz: status"
has 'kardiv-cli doctor: --vid takes one to four hex digits, not zz .*'

# A stand-in reader: usable, then held by another program.
log=$work/sim.out
"$readersim" --announce --model 652 >"$log" &
pids+=($!)
for _ in $(seq 50); do
    tty=$(head -n1 "$log" 2>/dev/null)
    [ -n "$tty" ] && break
    sleep 0.1
done
[ -n "$tty" ] || fail "the stand-in did not start"
run "$cli" doctor
[ "$status" -eq 0 ] || fail "a usable stand-in: status"
has "kardiv-cli doctor: nothing keeps the readers from use: $tty VRK-652"
# -o: flock alone holds the lock, so that ending it frees the port.
flock -o "$tty" sleep 60 >/dev/null 2>&1 &
holder=$!
pids+=($holder)
sleep 0.3
run "$cli" doctor
[ "$status" -eq 1 ] || fail "a held port: status"
has "problem: $tty \\(VRK-652\\) is held by pid [0-9]+ \\((flock|sleep)\\): end that program, or close the port in it, and try again"
kill "$holder"
wait "$holder" 2>/dev/null
# A holder whose name carries a terminal escape (any user may name a program so): named, not sent.
evil=$work/$'\e[2J'flock
cp "$(command -v flock)" "$evil"
"$evil" -o "$tty" sleep 60 >/dev/null 2>&1 &
holder=$!
pids+=($holder)
sleep 0.3
run "$cli" doctor
has "problem: $tty \\(VRK-652\\) is held by pid $holder \\(<1B>\\[2Jflock\\): end that program, or close the port in it, and try again"
[[ $out != *$'\e'* ]] || fail "an escape reached the terminal"
kill "$holder"

# A reader whose tty belongs to root's dialout group, read as nobody.
tree=$work/tree
usb=$tree/sys/devices/pci0000:00/usb1/1-1
mkdir -p "$usb/1-1:1.0/tty/ttyACM0" "$tree/sys/bus/usb/devices" "$tree/sys/class/tty" \
    "$tree/dev" "$tree/run/udev/data"
echo f0ca >"$usb/idVendor"
echo 0652 >"$usb/idProduct"
echo 166:0 >"$usb/1-1:1.0/tty/ttyACM0/dev"
ln -s ../.. "$usb/1-1:1.0/tty/ttyACM0/device"
ln -s ../../../devices/pci0000:00/usb1/1-1 "$tree/sys/bus/usb/devices/1-1"
ln -s ../../devices/pci0000:00/usb1/1-1/1-1:1.0/tty/ttyACM0 "$tree/sys/class/tty/ttyACM0"
touch "$tree/dev/ttyACM0"
chown root:dialout "$tree/dev/ttyACM0"
# Everything readable to nobody but the reader's node, which only root and dialout may open.
open_tree() {
    chmod -R a+rX "$tree"
    chmod 660 "$tree/dev/ttyACM0"
}
open_tree
nobody_runtime=$work/nobody
mkdir -m 700 "$nobody_runtime"
chown 65534 "$nobody_runtime"
as_nobody() {
    run "$as_nobody" XDG_RUNTIME_DIR="$nobody_runtime" KARDIV_DOCTOR_ROOT="$tree" "$cli" doctor
}
as_nobody
[ "$status" -eq 1 ] || fail "no permission: status"
has 'problem: no permission to open /dev/ttyACM0 \(VRK-652\): it is rw-rw---- for group dialout, nobody is not in dialout, and no uaccess tag: the readers'"'"' udev rule is not installed; fix: sudo scripts/install-udev-rule.sh \(or install the kardiv package\) and plug the reader in again, or sudo usermod -aG dialout nobody and log in again'
mkdir -p "$tree/etc/udev/rules.d"
touch "$tree/etc/udev/rules.d/70-kardiv-readers.rules"
open_tree
as_nobody
has 'problem: no permission to open /dev/ttyACM0 \(VRK-652\): .*, and the readers'"'"' udev rule is installed but gave this port no uaccess tag; .*'
printf 'E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n' >"$tree/run/udev/data/c166:0"
open_tree
as_nobody
has 'problem: no permission to open /dev/ttyACM0 \(VRK-652\): .*, and udev tagged it uaccess, which opens it only to the user logged in at the machine'"'"'s seat \(not over ssh or su\); fix: log in at the seat, or sudo usermod -aG dialout nobody and log in again'
echo "doctor: all findings as expected"
