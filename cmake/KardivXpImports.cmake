# The x86 tools marked by kardiv_windows_xp() must load on Windows XP SP3: their import tables are
# checked against the functions XP lacks. A probe that imports two such functions on purpose keeps
# the check itself honest (a checker that reads no import finds nothing to object to).
if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4 OR KARDIV_FUZZ)
    return()
endif()
set(check ${PROJECT_SOURCE_DIR}/scripts/check-xp-imports.sh)
add_test(NAME xp_imports
         COMMAND ${check} ${CMAKE_OBJDUMP} $<TARGET_FILE:kardiv_install> $<TARGET_FILE:portdrv>)

add_executable(late_import_probe ${PROJECT_SOURCE_DIR}/cmake/xp_runtime/late_import_probe.c)
target_link_libraries(late_import_probe PRIVATE kardiv_options advapi32)
add_test(NAME xp_imports.probe_refused
         COMMAND ${check} ${CMAKE_OBJDUMP} $<TARGET_FILE:late_import_probe>)
set_tests_properties(xp_imports.probe_refused PROPERTIES
    PASS_REGULAR_EXPRESSION "KERNEL32.dll!GetTickCount64.*ADVAPI32.dll!RegGetValueA|ADVAPI32.dll!RegGetValueA.*KERNEL32.dll!GetTickCount64")
set_tests_properties(xp_imports xp_imports.probe_refused PROPERTIES LABELS windows-xp)

# The line's shared record as an x86 program of XP's would link it: libpq and OpenSSL, built from
# Debian's sources, import nothing that XP lacks, so Kardiv.exe may take the record up.
if(TARGET kardiv_libpq)
    add_executable(libpq_xp_probe ${PROJECT_SOURCE_DIR}/cmake/xp_runtime/libpq_probe.c)
    target_link_libraries(libpq_xp_probe PRIVATE kardiv_libpq kardiv_options)
    kardiv_windows_xp(libpq_xp_probe)
    add_test(NAME xp_imports.libpq
             COMMAND ${check} ${CMAKE_OBJDUMP} $<TARGET_FILE:libpq_xp_probe>)
    set_tests_properties(xp_imports.libpq PROPERTIES LABELS windows-xp)
endif()
