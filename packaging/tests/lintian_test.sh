#!/usr/bin/env bash
# The Debian package built from this tree passes lintian without an error.
#   lintian_test.sh BUILD_DIR
set -euo pipefail
build=$1
if ! command -v lintian >/dev/null; then
    echo "skipped: lintian is not installed (scripts/setup-deps.sh installs it)"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
package=$(ls "$out"/kardiv_*.deb)
report=$(lintian --tag-display-limit 0 "$package" 2>&1 | grep -v 'root privileges' || true)
echo "$report"
if grep -q '^E:' <<<"$report"; then
    echo "lintian finds errors in $(basename "$package")" >&2
    exit 1
fi
