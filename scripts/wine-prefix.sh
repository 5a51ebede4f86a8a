# Sourced by scripts/wine-run.sh and the Wine test scripts: exports KARDIV_WINEPREFIX, the Wine
# prefix this test runs in, and sets DISPLAY where the test run gave each slot its own.
# A Windows tree run with several Wine slots (KARDIV_WINE_SLOTS) has CTest hand each test one
# slot (CTEST_RESOURCE_GROUP_0_WINE="id:N,slots:1"); a slot is a prefix of its own
# ("$KARDIV_WINEPREFIX-N") and, from the list KARDIV_WINE_DISPLAYS (one X display a slot, made by
# scripts/test.sh), a display of its own. Tests side by side then share no wineserver, no
# registry, no COM port links, no keyboard focus and no lock lights; the tests of one slot follow
# each other in one prefix, as the whole run's did before there were slots.
# Without a slot: KARDIV_WINEPREFIX as given, else a private prefix of this user's.
KARDIV_WINEPREFIX=${KARDIV_WINEPREFIX:-${TMPDIR:-/tmp}/kardiv-wine-$(id -u)}
if [[ ${CTEST_RESOURCE_GROUP_0_WINE:-} =~ ^id:([0-9]+), ]]; then
    KARDIV_WINEPREFIX=$KARDIV_WINEPREFIX-${BASH_REMATCH[1]}
    read -r -a kardiv_wine_displays <<<"${KARDIV_WINE_DISPLAYS:-}"
    if [ -n "${kardiv_wine_displays[${BASH_REMATCH[1]}]:-}" ]; then
        export DISPLAY=${kardiv_wine_displays[${BASH_REMATCH[1]}]}
    fi
    unset kardiv_wine_displays
    # Resolved once: the programs and scripts this test starts are in its slot already.
    export KARDIV_WINE_SLOT=${BASH_REMATCH[1]}
    unset CTEST_RESOURCE_GROUP_0_WINE
elif [ -n "${KARDIV_WINE_DISPLAYS:-}" ] && [ -z "${KARDIV_WINE_SLOT:-}" ]; then
    # Slots are handed out, but not to this test: it would share a prefix and a display with
    # whatever else runs outside them.
    echo "wine-prefix.sh: this test was given no Wine slot (kardiv_wine_slot in its CMakeLists)" >&2
    exit 1
fi
export KARDIV_WINEPREFIX
