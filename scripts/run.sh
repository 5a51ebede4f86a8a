#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: installs what is missing, builds, and shows what a
# technician does with a reader. With no reader at hand a stand-in reader on a pseudo-terminal
# takes its place: a script becomes the reader's 60-byte block, the reader is programmed, read back
# and verified, and a card swipe is shown by the card monitor.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
# Lets the logged-in user open a real reader's port without root.
scripts/install-udev-rule.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"

cli=build/release/cli/kardiv-cli
sim=build/release/simulator/kardiv-readersim
script=samples/vcp-crlf.tvk

printf '\n== %s, as the configurator holds it\n' "$script"
"$cli" edit load="$script" --print tvk | tr -d '\r'

printf '\n== the block a VRK-652 (firmware 01.50) is programmed with\n'
block=$("$cli" edit load="$script" --print block)
echo "$block"

printf '\n== that block read back into the window settings\n'
"$cli" edit apply="$block" --print json

work=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
port=$work/reader
"$sim" --model 652 --link "$port" --track1 "B4111111111111111^SILVA/ANA^2812" \
    --track2 "4111111111111111=2812" --track3 "0112345678" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -e "$port" ] && break; sleep 0.1; done

printf '\n== a stand-in VRK-652 on %s, programmed from the script and verified\n' "$(readlink "$port")"
"$cli" program --port "$port" "$script"

printf '\n== read back from the reader\n'
"$cli" read --port "$port" --print tvk | tr -d '\r'

printf '\n== the card monitor while a card is swiped\n'
"$cli" monitor --port "$port" --plain --seconds 4 &
monitor_pid=$!
sleep 2.5
kill -USR1 "$sim_pid"
wait "$monitor_pid"

# On a desktop the configurator itself opens, with the stand-in plugged in when no reader is.
kardiv=build/release/configurator/qt/Kardiv
if [ -n "${DISPLAY:-}" ] && [ -x "$kardiv" ]; then
    kill "$sim_pid" 2>/dev/null || true
    if "$cli" list | grep -q '^No reader'; then
        printf '\n== no reader plugged in: Kardiv opens with a stand-in VRK-652\n'
        "$sim" --model 652 --announce --track1 "B4111111111111111^SILVA/ANA^2812" \
            --track2 "4111111111111111=2812" >"$work/sim-window.log" 2>&1 &
        sim_pid=$!
    fi
    "$kardiv"
fi
