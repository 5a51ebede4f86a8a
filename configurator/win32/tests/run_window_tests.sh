#!/usr/bin/env bash
# Runs the Win32 window tests under Wine on the X display of the test run; without one they skip.
set -euo pipefail
wine_run=$1
shift
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: the Win32 window tests skip"
    exit 77
fi
exec "$wine_run" "$@"
