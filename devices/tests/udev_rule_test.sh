#!/usr/bin/env bash
# The installed rule names the vendor asked for on each of its three lines; a vendor id that is
# not four hexadecimal digits never reaches the rule file.
set -euo pipefail
script=$1
default_vid=${2#0x}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
"$script" --vid 0x1A2B --dest "$dest" >/dev/null
rule=$dest/70-kardiv-readers.rules
[ "$(grep -c 'ATTRS{idVendor}=="1a2b", ATTRS{idProduct}=="0418|0652", TAG+="uaccess"' "$rule")" -eq 3 ]
! grep -q '@VID@' "$rule"
for bad in '1a2' '1a2b3' 'x"; RUN+="/bin/sh' ''; do
    if "$script" --vid "$bad" --dest "$dest/bad" 2>/dev/null; then
        echo "accepted vendor id '$bad'"
        exit 1
    fi
done
[ ! -e "$dest/bad" ]
"$script" --dest "$dest/default" >/dev/null
grep -q "ATTRS{idVendor}==\"${default_vid,,}\"" "$dest/default/70-kardiv-readers.rules"
