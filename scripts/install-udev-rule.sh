#!/usr/bin/env bash
# Installs the udev rule that lets the logged-in user open the readers' serial port,
# keeps ModemManager off it, then has udev apply it to readers already plugged in.
#   scripts/install-udev-rule.sh [--vid HHHH] [--dest DIR]
# --vid: the readers' USB vendor id (default: the build option KARDIV_READER_VID);
# --dest: install into DIR instead of /etc/udev/rules.d, without reloading udev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vid=$(sed -nE 's/.*KARDIV_READER_VID "0x([0-9A-Fa-f]{4})".*/\1/p' "$root/CMakeLists.txt")
dest=/etc/udev/rules.d
reload=1
while [ $# -gt 0 ]; do
    case $1 in
    --vid) vid=${2:-}; shift 2 ;;
    --dest) dest=${2:-}; reload=0; shift 2 ;;
    *) echo "usage: $0 [--vid HHHH] [--dest DIR]" >&2; exit 2 ;;
    esac
done
vid=${vid#0x}
if ! [[ $vid =~ ^[0-9A-Fa-f]{4}$ ]]; then
    echo "$0: the vendor id must be four hexadecimal digits" >&2
    exit 2
fi
vid=${vid,,} # udev compares the sysfs text, which is lower case
rule=70-kardiv-readers.rules
sudo=""
[ "$(id -u)" -eq 0 ] || [ $reload -eq 0 ] || sudo=sudo
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
sed "s/@VID@/$vid/g" "$root/devices/$rule" >"$tmp"
$sudo install -D -m 0644 "$tmp" "$dest/$rule"
echo "installed $dest/$rule for vendor $vid"
# The rule gives access on the tty, a child of the USB device: a trigger by the device's own
# attributes would reach only the device. Each reader is triggered with everything under it.
readers() {
    local dev
    for dev in /sys/bus/usb/devices/*; do
        [ -r "$dev/idVendor" ] && [ -r "$dev/idProduct" ] || continue
        [ "$(cat "$dev/idVendor")" = "$vid" ] || continue
        case $(cat "$dev/idProduct") in
        0418 | 0652) readlink -f "$dev" ;;
        esac
    done
}
if [ $reload -eq 1 ]; then
    if command -v udevadm >/dev/null && $sudo udevadm control --reload 2>/dev/null; then
        count=0
        while read -r dev; do
            [ -n "$dev" ] || continue
            $sudo udevadm trigger --action=change --parent-match="$dev" || true
            count=$((count + 1))
        done < <(readers)
        $sudo udevadm settle 2>/dev/null || true
        echo "udev reloaded; readers plugged in now are covered ($count found)"
    else
        echo "udev is not running here; the rule applies from the next boot"
    fi
fi
