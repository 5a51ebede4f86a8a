// What --db names: an SQLite file, or a PostgreSQL server given as a postgresql:// URI or a
// libpq connection string ("host=... dbname=..."). Builds with libpq ask its own parser; a
// Windows build without it keeps a portable rule that takes every text libpq would read as a
// connection text for a server, so that none becomes an SQLite file named after it.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

bool IsServerTarget(std::string_view db);

// The target as messages show it: a server as libpq reads it, its password and the client key's
// pass phrase shown as "***"; a file as it is.
std::string MaskedTarget(std::string_view target);

// Why a server target is refused, empty when the station may use it: a password held in the
// text (which the process list shows every user), a text libpq cannot read, or a build that
// reaches no server. The reason never quotes the target.
std::string ServerTargetFault(std::string_view db);

// The same refusal as a fact, for a front end that words it in its own language.
enum class ServerTargetFaultKind { None, Unreadable, Password, NotBuilt };
ServerTargetFaultKind ServerTargetFaultOf(std::string_view db);

} // namespace kardiv
