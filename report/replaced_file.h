// A file written whole or not at all: a reader of the path sees the old file or the new one,
// never a part.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace kardiv {

// Writes the content beside the path under a temporary name, as write makes it (never held
// whole), then renames it over the path. False with the reason in error when any step fails; the
// temporary file is removed then and the path keeps what it held, as it does when write throws
// (which goes on).
bool WriteFileWhole(const std::string& path, const std::function<void(std::ostream&)>& write,
                    std::string& error);

} // namespace kardiv
