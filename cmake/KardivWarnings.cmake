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
    target_compile_options(kardiv_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kardiv_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
    # One self-contained exe: the copies under Wine and in a package folder need nothing beside them.
    target_link_options(kardiv_options INTERFACE -static -static-libgcc -static-libstdc++)
    target_compile_definitions(kardiv_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX
                               _WIN32_WINNT=0x0601)
endif()

if(KARDIV_FUZZ)
    # Everything the fuzzers link carries the coverage hooks libFuzzer steers by.
    target_compile_options(kardiv_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(kardiv_options INTERFACE -fsanitize=address,undefined)
endif()
