#!/usr/bin/env bash
# Lists the C and C++ sources that clang-format would change (the project's .clang-format);
# exits 1 when there is one. Run from anywhere in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
# One clang-format for all files: it names each place it would change as FILE:LINE:COL.
drifted=$(git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 "$format" --dry-run 2>&1 |
    sed -nE 's/^(.+):[0-9]+:[0-9]+: (warning|error):.*/\1/p' | sort -u)
if [ -n "$drifted" ]; then
    echo "not formatted (clang-format -i FILE):"
    echo "$drifted"
    exit 1
fi
echo "every source is formatted"
