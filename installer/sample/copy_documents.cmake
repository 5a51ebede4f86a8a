# Copies the rendered documents into the package's manuais folder; a tree built without a
# native one first has none to copy, and its package then says so instead of failing the build.
#   cmake -DFOLDER=DIR -DDOCUMENTS=FILE|FILE... -P copy_documents.cmake
string(REPLACE "|" ";" documents "${DOCUMENTS}")
foreach(document ${documents})
    if(EXISTS ${document})
        file(COPY ${document} DESTINATION ${FOLDER})
    else()
        message(WARNING "${document} is missing (build the native tree first, or set "
                        "KARDIV_NATIVE_TREE): the package's manuais folder lacks it")
    endif()
endforeach()
