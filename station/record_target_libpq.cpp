#include "connection_text.h"
#include "record_target.h"

#include <libpq-fe.h>
#include <memory>

namespace kardiv {
namespace {

constexpr std::string_view Hidden = "***";

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

// The text as libpq reads it; null when it cannot. The parse error is dropped unread: it quotes
// the text, the password with it.
Options Parsed(std::string_view text) {
    char* error = nullptr;
    Options options(PQconninfoParse(std::string(text).c_str(), &error));
    PQfreemem(error);
    return options;
}

// libpq marks the options to be kept from view (the password, the client key's pass phrase).
bool IsSecret(const PQconninfoOption& option) {
    return option.dispchar != nullptr && option.dispchar[0] == '*';
}

// A value as a connection string quotes it, so that the shown text reads back as it was.
std::string Quoted(std::string_view value) {
    if (!value.empty() && value.find_first_of(" \t\n\r\f\v'\\") == std::string_view::npos) {
        return std::string(value);
    }
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

std::string Shown(const PQconninfoOption* options) {
    std::string shown;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val) {
            continue;
        }
        shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + "=" +
                 (IsSecret(*option) ? std::string(Hidden) : Quoted(option->val));
    }
    return shown.empty() ? "the PostgreSQL server of libpq's defaults" : shown;
}

bool AnySet(const PQconninfoOption* options) {
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val) {
            return true;
        }
    }
    return false;
}

bool HoldsSecret(const PQconninfoOption* options) {
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val && option->val[0] != '\0' && IsSecret(*option)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsServerTarget(std::string_view db) {
    // A text libpq reads into settings names a server; so does one it cannot read that has the
    // form of a connection text all the same (then refused, never made a file's name).
    const Options options = Parsed(db);
    return (options && AnySet(options.get())) || ReadsAsConnectionText(db);
}

std::string MaskedTarget(std::string_view target) {
    if (!IsServerTarget(target)) {
        return std::string(target);
    }
    const Options options = Parsed(target);
    return options ? Shown(options.get()) : std::string(UnshownServer);
}

ServerTargetFaultKind ServerTargetFaultOf(std::string_view db) {
    const Options options = Parsed(db);
    if (!options) {
        return ServerTargetFaultKind::Unreadable;
    }
    return HoldsSecret(options.get()) ? ServerTargetFaultKind::Password
                                      : ServerTargetFaultKind::None;
}

std::string ServerTargetFault(std::string_view db) {
    switch (ServerTargetFaultOf(db)) {
    case ServerTargetFaultKind::Unreadable:
        return "--db reads as a PostgreSQL connection text that libpq cannot read (check its "
               "keywords, its quotes and its %-escapes); it is not shown, as it may hold a "
               "password";
    case ServerTargetFaultKind::Password:
        return "--db holds a password, which the process list shows every user of this "
               "machine: keep it in libpq's password file (~/.pgpass, on Windows "
               "%APPDATA%\\postgresql\\pgpass.conf, or the file PGPASSFILE names), in a service "
               "file (service=NAME in --db, the file PGSERVICEFILE names), or in the environment "
               "(PGPASSWORD)";
    default:
        break;
    }
    return {};
}

} // namespace kardiv
