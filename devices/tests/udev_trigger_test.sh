#!/usr/bin/env bash
# After installing the rule (scripts/install-udev-rule.sh) or the package (its postinst and
# postrm), udev is asked to apply it to the readers already plugged in, their ttys included, and
# to nothing else. Runs in a private mount namespace over a made-up /sys, with a udevadm that only
# writes down what it was asked (needs root and mount namespaces).
#   udev_trigger_test.sh INSTALL_SCRIPT PACKAGING_DIR VID
set -euo pipefail
script=$1
packaging=$2
vid=${3#0x}
vid=${vid,,}
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
    echo "skipped: needs root and mount namespaces"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}

# Two readers, a third device of the same vendor, another vendor's device and an interface, each
# listed on the bus by a link to its place in the device tree, as sysfs does.
sys=$work/sys
mkdir -p "$sys/bus/usb/devices"
device() { # name vendor product
    local at=$sys/devices/pci0000:00/usb1/$1
    mkdir -p "$at"
    [ -z "$2" ] || echo "$2" >"$at/idVendor"
    [ -z "$3" ] || echo "$3" >"$at/idProduct"
    ln -s "../../../devices/pci0000:00/usb1/$1" "$sys/bus/usb/devices/$1"
}
device 1-1 "$vid" 0652
device 1-2 "$vid" 0418
device 1-3 "$vid" 1234
device 2-1 1d6b 0002
device 1-1:1.0 "" ""
mkdir -p "$work/bin" "$work/rules"
cat >"$work/bin/udevadm" <<'FAKE'
#!/bin/sh
echo "$*" >>"$UDEVADM_LOG"
FAKE
chmod +x "$work/bin/udevadm"
for s in postinst postrm; do
    sed "s/@VID@/$vid/g" "$packaging/$s" >"$work/$s"
done

# What udevadm was asked by: the command given, in the namespace.
asked() {
    : >"$work/log"
    UDEVADM_LOG=$work/log PATH="$work/bin:$PATH" unshare -m bash -c '
        mount -t tmpfs none /sys && cp -a "$1/." /sys/ && mount --bind "$2" /etc/udev/rules.d &&
        shift 2 && "$@" >/dev/null' _ "$sys" "$work/rules" "$@"
    { grep -v '^control\|^settle' "$work/log" || true; } | sort
}
expected="trigger --action=change --parent-match=/sys/devices/pci0000:00/usb1/1-1
trigger --action=change --parent-match=/sys/devices/pci0000:00/usb1/1-2"

got=$(asked "$script" --vid "$vid")
[ "$got" = "$expected" ] || fail "install-udev-rule.sh asked udev: $got"
grep -q '^control --reload' "$work/log" || fail "install-udev-rule.sh did not reload udev"
got=$(asked sh "$work/postinst" configure)
[ "$got" = "$expected" ] || fail "postinst asked udev: $got"
got=$(asked sh "$work/postrm" remove)
[ "$got" = "$expected" ] || fail "postrm asked udev: $got"
got=$(asked sh "$work/postinst" abort-upgrade)
[ -z "$got" ] || fail "postinst triggered outside configure: $got"
