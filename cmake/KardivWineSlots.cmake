# A Windows tree's tests run under Wine, each in one of KARDIV_WINE_SLOTS slots: CTest hands every
# test marked by kardiv_wine_slot() a slot of the resource file written here, whatever -j says,
# and scripts/wine-prefix.sh turns the slot into a Wine prefix (and, from the test command, an X
# display) of that slot's alone. As many Wine tests run side by side as there are slots; with one
# slot (the default) they follow each other in one prefix, since two Wine programs of one prefix
# and display would meet in its registry, its COM port links and its keyboard.
set(KARDIV_WINE_SLOTS 1 CACHE STRING "Wine prefixes the Windows tree's tests run in side by side")
if(CMAKE_CROSSCOMPILING AND NOT KARDIV_FUZZ)
    math(EXPR last "${KARDIV_WINE_SLOTS} - 1")
    set(slots "")
    foreach(id RANGE ${last})
        list(APPEND slots "{\"id\": \"${id}\", \"slots\": 1}")
    endforeach()
    list(JOIN slots ", " slots)
    file(WRITE ${CMAKE_BINARY_DIR}/wine-slots.json
         "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"wine\": [${slots}]}]}\n")
    set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/wine-slots.json)
endif()

# kardiv_wine_slot(test...): tests that start Wine. A test that starts Wine without a slot while
# the test command runs slots is stopped by scripts/wine-prefix.sh, saying so.
function(kardiv_wine_slot)
    if(CMAKE_CROSSCOMPILING)
        set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS wine:1)
    endif()
endfunction()
