#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: installs what is missing, builds, and shows a
# configuration going from a script into the reader's 60-byte block and back into the settings.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"

cli=build/release/cli/kardiv-cli
script=samples/hid-enter.tvk

printf '\n== %s, as the configurator holds it\n' "$script"
"$cli" edit load="$script" --print tvk | tr -d '\r'

printf '\n== the block a VRK-652 (firmware 01.50) is programmed with\n'
block=$("$cli" edit load="$script" --print block)
echo "$block"
printf 'CRC over bytes 0 to 57: %s (stored: %s)\n' "$("$cli" crc "${block:0:116}")" "${block:116:4}"

printf '\n== that block read back into the window settings\n'
"$cli" edit apply="$block" --print json
