#!/usr/bin/env bash
# Without a display Wine cannot make the device watch's hidden window: the commands that need the
# watch say so and end with their status, and a reader command still opens its port by name.
set -uo pipefail
wine_run=$1
cli=$2
# The test's own prefix and display taken first, so that the display taken away below stays away.
source "$(dirname "$wine_run")/wine-prefix.sh"
failed=0
expect() { # status pattern command...
    local status=$1 pattern=$2
    shift 2
    local output
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$wine_run" "$cli" "$@" 2>&1)
    local got=$?
    if [ "$got" -ne "$status" ] || ! grep -q -- "$pattern" <<<"$output"; then
        echo "FAIL: kardiv-cli $*: status $got (want $status), output:"
        echo "$output"
        failed=1
    fi
}
expect 1 "kardiv-cli list: the device watch could not start" list
expect 1 "kardiv-cli watch: the device watch could not start" watch
expect 5 "COM97 VRK-652: cannot open the port: not found" read --port COM97
exit $failed
