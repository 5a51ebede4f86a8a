# nlohmann/json, header-only, from Debian's nlohmann-json3-dev. The Windows trees take the same
# header: the package's folder is linked into an include folder of the tree's own, so that the
# cross compiler sees it without the rest of the build machine's /usr/include.
find_package(nlohmann_json 3.11 REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)
add_library(kardiv_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
    get_target_property(kardiv_json_package nlohmann_json::nlohmann_json
                        INTERFACE_INCLUDE_DIRECTORIES)
    find_path(kardiv_json_header nlohmann/json.hpp PATHS ${kardiv_json_package}
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(kardiv_json_include ${CMAKE_BINARY_DIR}/json-include)
    file(MAKE_DIRECTORY ${kardiv_json_include})
    file(CREATE_LINK ${kardiv_json_header}/nlohmann ${kardiv_json_include}/nlohmann SYMBOLIC)
    target_include_directories(kardiv_json SYSTEM INTERFACE ${kardiv_json_include})
else()
    target_link_libraries(kardiv_json INTERFACE nlohmann_json::nlohmann_json)
endif()
