#!/usr/bin/env bash
# The program's resources hold one manifest, with the asked execution level and the supported
# Windows versions from Vista on.   manifest_test.sh OBJCOPY PROGRAM.EXE LEVEL
set -euo pipefail
objcopy=$1 program=$2 level=$3
resources=$(mktemp)
trap 'rm -f "$resources"' EXIT
"$objcopy" -O binary --only-section=.rsrc "$program" "$resources"
failures=0
expect_count() { # what, count wanted, text
    local got
    got=$(grep -aoF -- "$3" "$resources" | wc -l)
    if [ "$got" -eq "$2" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: $got times '$3'"
        failures=$((failures + 1))
    fi
}
expect_count "one execution level, no second manifest" 1 'requestedExecutionLevel'
expect_count "execution level $level" 1 "level=\"$level\""
for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
    4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
    8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    expect_count "supported system $os" 1 "supportedOS Id=\"{$os}\""
done
[ "$failures" -eq 0 ]
