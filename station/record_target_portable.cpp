#include "connection_text.h"
#include "record_target.h"

namespace kardiv {

bool IsServerTarget(std::string_view db) {
    return ReadsAsConnectionText(db);
}

// Without libpq's parser no text can be told safe to show: a server is named, never quoted.
std::string MaskedTarget(std::string_view target) {
    return IsServerTarget(target) ? std::string(UnshownServer) : std::string(target);
}

ServerTargetFaultKind ServerTargetFaultOf(std::string_view) {
    return ServerTargetFaultKind::NotBuilt;
}

std::string ServerTargetFault(std::string_view) {
    return "--db names a PostgreSQL server, and this build cannot reach a server: --db names an "
           "SQLite file here (one whose name reads as a connection text is to be renamed)";
}

} // namespace kardiv
