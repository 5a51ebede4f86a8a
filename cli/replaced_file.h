// A file written whole or not at all: a reader of the path sees the old file or the new one,
// never a part.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

// Writes the content beside the path under a temporary name, then renames it over the path.
// False with the reason in error when any step fails; the temporary file is removed then and the
// path keeps what it held.
bool WriteFileWhole(const std::string& path, std::string_view content, std::string& error);

} // namespace kardiv
