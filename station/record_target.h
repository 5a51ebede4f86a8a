// What --db names: an SQLite file, or a PostgreSQL server given as a postgresql:// URI or a
// libpq connection string ("host=... dbname=...").
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

bool IsServerTarget(std::string_view db);

// The target as messages show it: the password of a URI or of a connection string (password=)
// replaced by "***"; anything else as it is.
std::string MaskedTarget(std::string_view target);

} // namespace kardiv
