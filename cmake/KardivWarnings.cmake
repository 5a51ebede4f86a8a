# Warnings and sanitizers for every target of the project (not for GoogleTest's own sources).
add_library(kardiv_options INTERFACE)
target_compile_options(kardiv_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
target_compile_definitions(kardiv_options INTERFACE KARDIV_READER_VID=${KARDIV_READER_VID})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 sees overlapping copies in optimised std::string concatenation that cannot happen
    # (its bug 105329); the warning stays on for every other compiler.
    target_compile_options(kardiv_options INTERFACE -Wno-restrict)
endif()

if(KARDIV_SANITIZE)
    # The code under test at -O1, the level the sanitizers are made for: their reports are as
    # good as at -O2, and the optimiser, kept busy by the instrumentation, takes a third less
    # time. The tests themselves (kardiv_test_code) at -O0: they are most of what the tree
    # compiles, their speed is not what is tested, and the sanitizers check them all the same.
    target_compile_options(kardiv_options INTERFACE
        $<IF:$<BOOL:$<TARGET_PROPERTY:KARDIV_TEST_CODE>>,-O0,-O1>
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kardiv_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
    # One self-contained exe: the copies under Wine and in a package folder need nothing beside them.
    target_link_options(kardiv_options INTERFACE -static -static-libgcc -static-libstdc++)
    # Targets marked KARDIV_WINDOWS_XP see only the API of Windows XP SP3, so a call that XP
    # lacks fails to compile instead of failing to load there.
    target_compile_definitions(kardiv_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX
        _WIN32_WINNT=$<IF:$<BOOL:$<TARGET_PROPERTY:KARDIV_WINDOWS_XP>>,0x0501,0x0601>)
endif()

if(KARDIV_FUZZ)
    # Everything the fuzzers link carries the coverage hooks libFuzzer steers by.
    target_compile_options(kardiv_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(kardiv_options INTERFACE -fsanitize=address,undefined)
endif()

# kardiv_windows_xp(target...): the x86 build of a tool that has to load on Windows XP SP3.
# Declares XP's API to it and links the run-time pieces that replace the toolchain's Vista-only
# imports; the x64 build and every other target keep Windows 7's API.
function(kardiv_windows_xp)
    if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
        return()
    endif()
    if(NOT TARGET kardiv_xp_runtime)
        add_library(kardiv_xp_runtime OBJECT ${PROJECT_SOURCE_DIR}/cmake/xp_runtime/tick_count64.c)
        set_target_properties(kardiv_xp_runtime PROPERTIES KARDIV_WINDOWS_XP ON)
        target_link_libraries(kardiv_xp_runtime PRIVATE kardiv_options)
    endif()
    foreach(target ${ARGN})
        set_target_properties(${target} PROPERTIES KARDIV_WINDOWS_XP ON)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:kardiv_xp_runtime>)
        endif()
    endforeach()
endfunction()

# kardiv_test_code(target...): targets that hold tests or their fixtures, not code under test.
function(kardiv_test_code)
    set_target_properties(${ARGN} PROPERTIES KARDIV_TEST_CODE ON)
endfunction()
