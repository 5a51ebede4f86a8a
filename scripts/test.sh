#!/usr/bin/env bash
# Every test of the project, from a fresh Debian 12 machine: installs what is missing, builds the
# sanitizer tree (all native tests, window tests under Xvfb), the libFuzzer tree (bounded fuzzing
# plus the regression corpora), the x64 Windows tree (its tests under wine64) and the x86 Windows
# tree (its tests through Wine's 32-bit side, in the same 64-bit prefix, as 64-bit Windows runs
# x86 programs).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${KARDIV_FUZZ_SECONDS:-20}

scripts/setup-deps.sh || exit 1

passed=0
failed=0
# Runs ctest in a tree and adds its counts to the totals.
run_ctest() {
    local dir=$1
    shift
    local log=$dir/ctest-summary.log
    (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") 2>&1 | tee "$log"
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
    if [ -z "$line" ]; then
        echo "ctest in $dir ran no test"
        failed=$((failed + 1))
        return
    fi
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

stage() { printf '\n==== %s\n' "$*"; }
# build DIR TARGET CMAKE-ARGS...
build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j"$jobs" --target "$target"
}

# A private X display for the window tests, the lock-light tests and the keyboard layout tests.
# -noreset: Xvfb otherwise resets its keyboard (lock states, the layout setxkbmap set) whenever its
# last client leaves, which happens between a test's own steps.
xvfb_pid=""
start_xvfb() {
    for n in $(seq 90 120); do
        [ -e /tmp/.X11-unix/X$n ] && continue
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -e /tmp/.X11-unix/X$n ] && export DISPLAY=:$n && return 0
            sleep 0.1
        done
        kill $xvfb_pid 2>/dev/null
    done
    return 1
}
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${KARDIV_WINEPREFIX:-}" ] || return 0
    # A prefix's server writes the registry when it goes: it is stopped before the prefix is removed.
    local prefix
    for prefix in "$KARDIV_WINEPREFIX" "$KARDIV_WINEPREFIX-win32"; do
        [ -d "$prefix" ] || continue
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -w 2>/dev/null
    done
    rm -rf "$KARDIV_WINEPREFIX" "$KARDIV_WINEPREFIX-win32"
}
trap cleanup EXIT

stage "source format"
if scripts/check-format.sh; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi

stage "native build with AddressSanitizer and UBSan"
if build build/asan all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARDIV_SANITIZE=ON; then
    start_xvfb || echo "no X display could be started; window tests will skip"
    ASAN_OPTIONS=detect_leaks=1 run_ctest build/asan
else
    echo "native build failed"
    failed=$((failed + 1))
fi

stage "libFuzzer targets, ${fuzz_seconds}s each"
if build build/fuzz fuzzers -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DKARDIV_FUZZ=ON -DKARDIV_BUILD_QT=OFF \
    -DKARDIV_FUZZ_SECONDS="$fuzz_seconds"; then
    run_ctest build/fuzz -j1
else
    echo "fuzz build failed"
    failed=$((failed + 1))
fi

stage "Windows x64 build, tests under wine64"
# Wine now and then ends a program at its start with no output and no test run (seen once, for
# the first x86 program after the x64 stage); a failed Windows test gets one more run, and the
# log keeps both.
wine_repeat=(--repeat until-pass:2)
# The station's SQLite for the Windows trees, from Debian's sqlite3 source package; without it
# they build kardiv-cli without the station.
sqlite_source=$(scripts/fetch-sqlite-source.sh) || sqlite_source=""
export KARDIV_WINEPREFIX
KARDIV_WINEPREFIX=$(mktemp -d /tmp/kardiv-wine.XXXXXX)
rmdir "$KARDIV_WINEPREFIX"
if build build/mingw64 all -DCMAKE_BUILD_TYPE=Release -DKARDIV_SQLITE_SOURCE="$sqlite_source" \
    -DKARDIV_NATIVE_TREE="$root/build/asan" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake"; then
    run_ctest build/mingw64 -j1 "${wine_repeat[@]}"
else
    echo "x64 Windows build failed"
    failed=$((failed + 1))
fi

# Wine's 32-bit loader starts only where the kernel runs 32-bit programs.
wine32=$(dirname "$(readlink -f "$(command -v wine64 || echo /usr/lib/wine/wine64)")")/wine
runs_32bit_programs() { "$wine32" --version >/dev/null 2>&1; }

stage "Windows x86 build, tests under Wine's 32-bit side"
# The x86 sample package is the one for both systems: it takes portdrv64.exe from the x64 tree
# (without one, the x86 tree builds it itself).
portdrv64=$root/build/mingw64/portdrv/portdrv.exe
[ -f "$portdrv64" ] || portdrv64=""
x86_start=$SECONDS
if build build/mingw32 all -DCMAKE_BUILD_TYPE=Release -DKARDIV_SQLITE_SOURCE="$sqlite_source" \
    -DKARDIV_NATIVE_TREE="$root/build/asan" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DKARDIV_PORTDRV64="$portdrv64"; then
    if runs_32bit_programs; then
        run_ctest build/mingw32 -j1 "${wine_repeat[@]}"
    else
        # Some kernels are built without 32-bit support: there Wine's 32-bit side cannot start,
        # and every x86 program run would fail for the machine's sake, not the program's. The
        # checks that need no Wine still run; the skip is said, never counted as passed.
        reason=$(LC_ALL=C "$wine32" --version 2>&1 | tail -n1)
        echo "x86 Windows programs NOT run: this machine's kernel starts no 32-bit program" \
            "($wine32: ${reason##*: })"
        run_ctest build/mingw32 -L windows-xp
    fi
else
    echo "x86 Windows build failed"
    failed=$((failed + 1))
fi
echo "Windows x86 stage: $((SECONDS - x86_start)) s"

echo
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
