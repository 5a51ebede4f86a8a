# GoogleTest is built from the sources Debian ships, with the project's own compiler and flags,
# so the sanitizer build and the mingw-w64 cross builds use it alike.
set(KARDIV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${KARDIV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(KARDIV_SANITIZE)
    foreach(lib gtest gtest_main gmock gmock_main)
        target_compile_options(${lib} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    endforeach()
endif()
include(GoogleTest)

# kardiv_add_test(NAME SOURCES file... LIBS lib... [LABELS label...] [SERIAL])
# SERIAL: the cases run alone (they share something with other tests, such as the display's keys).
# Natively each test case becomes a CTest test; a cross build runs the whole executable once
# through CMAKE_CROSSCOMPILING_EMULATOR (Wine in a 64-bit prefix, for the x64 and the x86 tree
# alike: both Windows trees register and run the same tests), in a Wine slot of its own with its
# own display (KardivWineSlots.cmake), so there it need not run alone.
function(kardiv_add_test name)
    cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(KARDIV_FUZZ)
        return() # the fuzz tree holds the fuzzers only
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} kardiv_options GTest::gmock GTest::gtest_main)
    kardiv_test_code(${name})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
        kardiv_wine_slot(${name})
    else()
        # A test without labels gives no LABELS: an empty value would be dropped from the list
        # of properties and RUN_SERIAL taken for a label.
        set(properties RUN_SERIAL ${T_SERIAL})
        if(T_LABELS)
            list(APPEND properties LABELS "${T_LABELS}")
        endif()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    endif()
endfunction()

# kardiv_add_fuzzer(NAME SOURCES file... LIBS lib... CORPUS dir)
# Two tests: every file of the committed corpus (seeds and the crashers found so far) run once,
# and a bounded fuzzing run that starts from it.
set(KARDIV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs in the test command")
if(KARDIV_FUZZ AND NOT TARGET fuzzers)
    add_custom_target(fuzzers)
endif()
function(kardiv_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT KARDIV_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS} kardiv_options)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${name}.regression COMMAND ${name} -runs=0 ${F_CORPUS})
    add_test(NAME ${name}.fuzz
             COMMAND ${name} -max_total_time=${KARDIV_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                     -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- ${work} ${F_CORPUS})
    set_tests_properties(${name}.regression ${name}.fuzz PROPERTIES LABELS fuzz)
endfunction()
