#!/usr/bin/env bash
# The installed rule names the vendor asked for on each line; a vendor id that is not four
# hexadecimal digits never reaches the rule file. Only the readers' tty is opened to the user, the
# ModemManager ignore property sits on that tty, and udev itself reads the file without complaint.
set -euo pipefail
script=$1
default_vid=${2#0x}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}
"$script" --vid 0x1A2B --dest "$dest" >/dev/null
rule=$dest/70-kardiv-readers.rules
rules=$(grep -v '^[[:space:]]*\(#\|$\)' "$rule")
while read -r line; do
    [[ $line == *'idVendor}=="1a2b", '*'idProduct}=="0418|0652"'* ]] || fail "line not limited to the readers: $line"
    if [[ $line == *uaccess* ]]; then
        [[ $line == 'SUBSYSTEM=="tty",'* ]] || fail "access given outside the tty subsystem: $line"
        [[ $line == *'ENV{ID_MM_DEVICE_IGNORE}="1"'* ]] || fail "tty not hidden from ModemManager: $line"
    fi
done <<<"$rules"
[ "$(grep -c uaccess <<<"$rules")" -eq 1 ] || fail "expected access on the readers' tty alone"
for forbidden in hidraw input MODE= GROUP= OWNER= RUN; do
    if grep -q "$forbidden" <<<"$rules"; then fail "the rule touches $forbidden"; fi
done
! grep -q '@VID@' "$rule"
for bad in '1a2' '1a2b3' 'x"; RUN+="/bin/sh' ''; do
    if "$script" --vid "$bad" --dest "$dest/bad" 2>/dev/null; then
        fail "accepted vendor id '$bad'"
    fi
done
[ ! -e "$dest/bad" ]
"$script" --dest "$dest/default" >/dev/null
grep -q "ATTRS{idVendor}==\"${default_vid,,}\"" "$dest/default/70-kardiv-readers.rules"

# udev reports unknown keys and bad operators only when it loads the file: load it in a private
# mount namespace where the rules folder holds nothing else (needs root and a udevadm).
if [ "$(id -u)" -ne 0 ] || ! command -v udevadm >/dev/null || ! unshare -m true 2>/dev/null; then
    echo "udev's own parse of the rule skipped: needs root, udevadm and mount namespaces"
    exit 0
fi
log=$(unshare -m bash -c 'mount --bind "$1" /etc/udev/rules.d && udevadm test --action=add /sys/class/tty/tty0 2>&1' _ "$dest")
grep -q "Reading rules file: /etc/udev/rules.d/70-kardiv-readers.rules" <<<"$log" || fail "udev did not read the rule: $log"
if grep "70-kardiv-readers.rules:[0-9]" <<<"$log"; then fail "udev found faults in the rule"; fi
