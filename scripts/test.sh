#!/usr/bin/env bash
# Every test of the project, from a fresh Debian 12 machine: installs what is missing, builds the
# sanitizer tree (all native tests, window tests under Xvfb), the libFuzzer tree (bounded fuzzing
# plus the regression corpora), the x64 Windows tree (its tests under wine64) and the x86 Windows
# tree (its tests through Wine's 32-bit side, in the same 64-bit prefix, as 64-bit Windows runs
# x86 programs). Ends with each stage's time and the total of tests passed and failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${KARDIV_FUZZ_SECONDS:-20}
# Wine tests mostly wait on Wine's own processes, on the stand-in reader and on windows drawn,
# so more of them than cores run side by side; each has a prefix and a display of its own.
wine_slots=${KARDIV_WINE_SLOTS:-$((jobs < 2 ? 4 : jobs * 2 > 8 ? 8 : jobs * 2))}


passed=0
failed=0
# ctest_in DIR ARGS...: ctest in a tree, its output kept in DIR/ctest-summary.log; as many tests
# at once as there are cores, unless ARGS say otherwise.
ctest_in() {
    local dir=$1
    shift
    local parallel=(-j"$jobs")
    [[ " $* " == *" -j"* ]] && parallel=()
    (cd "$dir" && ctest --output-on-failure "${parallel[@]}" "$@") >"$dir/ctest-summary.log" 2>&1
}
# count DIR: adds the counts of the tree's last ctest run to the totals.
count() {
    local log=$1/ctest-summary.log line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
    if [ -z "$line" ]; then
        echo "ctest in $1 ran no test"
        failed=$((failed + 1))
        return
    fi
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}
# run_ctest DIR ARGS...: ctest in a tree, its output shown as it runs, its counts added.
run_ctest() {
    local dir=$1
    : >"$dir/ctest-summary.log"
    ctest_in "$@" &
    local pid=$!
    tail -n +1 -f --pid=$pid "$dir/ctest-summary.log" 2>/dev/null
    wait $pid
    count "$dir"
}

# Each stage's name and time, the packages' set-up first.
stage_names=("set-up: the packages")
stage_seconds=()
stage_started=$SECONDS
stage() {
    stage_done
    stage_names+=("$*")
    stage_started=$SECONDS
    printf '\n==== %s\n' "$*"
}
stage_done() {
    [ ${#stage_names[@]} -gt ${#stage_seconds[@]} ] && stage_seconds+=($((SECONDS - stage_started)))
    return 0
}
# build DIR TARGET CMAKE-ARGS...
build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j"$jobs" --target "$target"
}

# Private X displays: one for the native window, lock-light and keyboard layout tests, and one for
# each Wine slot. -noreset: Xvfb otherwise resets its keyboard (lock states, the layout setxkbmap
# set) whenever its last client leaves, which happens between a test's own steps.
xvfb_pids=()
next_display=90
# start_display: prints the name of a new display.
start_display() {
    local n pid
    for ((n = next_display; n < next_display + 200; n++)); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            if [ -e /tmp/.X11-unix/X$n ]; then
                xvfb_pids+=("$pid")
                next_display=$((n + 1))
                display=:$n
                return 0
            fi
            kill -0 $pid 2>/dev/null || break
            sleep 0.1
        done
        kill $pid 2>/dev/null
    done
    return 1
}
# wine_displays COUNT: sets $displays to COUNT new displays, one a slot.
wine_displays() {
    displays=""
    local i
    for ((i = 0; i < $1; i++)); do
        start_display || return 1
        displays+="$display "
    done
}
wine_prefixes=""
cleanup() {
    [ ${#xvfb_pids[@]} -gt 0 ] && kill "${xvfb_pids[@]}" 2>/dev/null
    [ -n "$wine_prefixes" ] || return 0
    # A prefix's server writes the registry when it goes: it is stopped before the prefix is removed.
    local prefix
    for prefix in "$wine_prefixes"/*; do
        [ -d "$prefix" ] || continue
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -w 2>/dev/null
    done
    rm -rf "$wine_prefixes"
}
trap cleanup EXIT

scripts/setup-deps.sh || exit 1
stage "source format"
if scripts/check-format.sh; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi

stage "native build with AddressSanitizer and UBSan"
if build build/asan all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARDIV_SANITIZE=ON; then
    stage "native tests"
    if start_display; then
        export DISPLAY=$display
    else
        echo "no X display could be started; window tests will skip"
    fi
    ASAN_OPTIONS=detect_leaks=1 run_ctest build/asan
else
    echo "native build failed"
    failed=$((failed + 1))
fi

stage "libFuzzer targets, ${fuzz_seconds}s each"
if build build/fuzz fuzzers -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DKARDIV_FUZZ=ON -DKARDIV_BUILD_QT=OFF \
    -DKARDIV_FUZZ_SECONDS="$fuzz_seconds"; then
    # Each fuzzer is one process on one core: they share the cores as any tests do.
    run_ctest build/fuzz
else
    echo "fuzz build failed"
    failed=$((failed + 1))
fi

stage "Windows builds (x64, x86)"
# The station's SQLite for the Windows trees, from Debian's sqlite3 source package; without it
# they build kardiv-cli without the station.
sqlite_source=$(scripts/fetch-sqlite-source.sh) || sqlite_source=""
# The line's shared record for them: libpq built from Debian's postgresql-15 source package, one
# for each tree; without it a tree's station keeps the SQLite record alone.
windows_tree() { # DIR ARCH CMAKE-ARGS...: configures and builds a Windows tree.
    local dir=$1 arch=$2 libpq
    shift 2
    libpq=$(scripts/fetch-libpq-source.sh "$arch-w64-mingw32") || libpq=""
    build "$dir" all -DCMAKE_BUILD_TYPE=Release -DKARDIV_SQLITE_SOURCE="$sqlite_source" \
        -DKARDIV_LIBPQ="$libpq" \
        -DKARDIV_NATIVE_TREE="$root/build/asan" -DKARDIV_WINE_SLOTS="$wine_slots" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-$arch.cmake" "$@"
}
x64_built=false x86_built=false
if windows_tree build/mingw64 x86_64; then
    x64_built=true
else
    echo "x64 Windows build failed"
    failed=$((failed + 1))
fi
# The x86 sample package is the one for both systems: it takes portdrv64.exe from the x64 tree
# (without one, the x86 tree builds it itself).
portdrv64=$root/build/mingw64/portdrv/portdrv.exe
[ -f "$portdrv64" ] || portdrv64=""
if windows_tree build/mingw32 i686 -DKARDIV_PORTDRV64="$portdrv64"; then
    x86_built=true
else
    echo "x86 Windows build failed"
    failed=$((failed + 1))
fi

# Wine's 32-bit loader starts only where the kernel runs 32-bit programs.
wine32=$(dirname "$(readlink -f "$(command -v wine64 || echo /usr/lib/wine/wine64)")")/wine
runs_32bit_programs() { "$wine32" --version >/dev/null 2>&1; }

stage "Windows tests: x64 under wine64, x86 under Wine's 32-bit side, ${wine_slots} Wine slots each"
wine_prefixes=$(mktemp -d /tmp/kardiv-wine.XXXXXX)
# Wine now and then ends a program at its start with no output and no test run (seen once, for
# the first x86 program after the x64 stage); a failed Windows test gets one more run, and the
# log keeps both.
wine_repeat=(--repeat until-pass:2)
# windows_tests DIR NAME ARGS...: the tree's tests in prefixes and displays of their own, their
# lines marked with NAME as the two trees run side by side.
windows_tests() {
    local dir=$1 name=$2
    shift 2
    wine_displays "$wine_slots" || {
        echo "no X displays could be started for the $name tests"
        return 1
    }
    KARDIV_WINEPREFIX=$wine_prefixes/$name KARDIV_WINE_DISPLAYS=$displays \
        ctest_in "$dir" -j"$wine_slots" "${wine_repeat[@]}" "$@" &
}
windows_pids=()
if $x64_built; then
    windows_tests build/mingw64 x64 && windows_pids+=($!)
fi
if $x86_built; then
    if runs_32bit_programs; then
        windows_tests build/mingw32 x86 && windows_pids+=($!)
    else
        # Some kernels are built without 32-bit support: there Wine's 32-bit side cannot start,
        # and every x86 program run would fail for the machine's sake, not the program's. The
        # checks that need no Wine still run; the skip is said, never counted as passed.
        reason=$(LC_ALL=C "$wine32" --version 2>&1 | tail -n1)
        echo "x86 Windows programs NOT run: this machine's kernel starts no 32-bit program" \
            "($wine32: ${reason##*: })"
        ctest_in build/mingw32 -L windows-xp &
        windows_pids+=($!)
    fi
fi
# Progress while both run: each finished test's line, marked with its tree.
declare -A shown=()
show_progress() {
    local dir lines
    for dir in build/mingw64 build/mingw32; do
        [ -f "$dir/ctest-summary.log" ] || continue
        lines=$(grep -E 'Test +#' "$dir/ctest-summary.log")
        [ -n "$lines" ] || continue
        tail -n +$((${shown[$dir]:-0} + 1)) <<<"$lines" | sed "s|^|${dir#build/}: |"
        shown[$dir]=$(wc -l <<<"$lines")
    done
}
if [ ${#windows_pids[@]} -gt 0 ]; then
    while kill -0 "${windows_pids[@]}" 2>/dev/null; do
        sleep 5
        show_progress
    done
    wait "${windows_pids[@]}"
    show_progress
fi
for dir in build/mingw64 build/mingw32; do
    [ "$dir" = build/mingw64 ] && ! $x64_built && continue
    [ "$dir" = build/mingw32 ] && ! $x86_built && continue
    printf '\n---- %s\n' "$dir"
    cat "$dir/ctest-summary.log"
    count "$dir"
done
stage_done

echo
echo "Stage times:"
for i in "${!stage_names[@]}"; do
    printf '  %5d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
done
printf '  %5d s  in all\n' "$SECONDS"
echo
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
