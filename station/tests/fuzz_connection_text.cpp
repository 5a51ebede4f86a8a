// --db may be any text a technician types or a script builds: telling a server from a file must
// take every one of them, and a server's text as shown must read back through libpq to the same
// settings with its secrets alone replaced, so that nothing of the text escapes the mask; one
// holding a secret is refused, and one libpq cannot read is never shown.
#include "connection_text.h"
#include "record_target.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <string>

namespace {

struct Read {
    std::map<std::string, std::string> shown; // the secrets as "***"
    bool secret = false;
};

std::optional<Read> Settings(const std::string& text) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
    PQfreemem(error);
    if (!options) {
        return std::nullopt;
    }
    Read read;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) {
            continue;
        }
        const bool secret = o->dispchar && o->dispchar[0] == '*';
        read.shown[o->keyword] = secret ? "***" : o->val;
        read.secret = read.secret || (secret && o->val[0] != '\0');
    }
    PQconninfoFree(options);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    // A command line's argument ends at its first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    const std::string shown = MaskedTarget(text);
    if (!IsServerTarget(text)) {
        if (shown != text) {
            std::abort();
        }
        return 0;
    }
    const std::optional<Read> read = Settings(text);
    if (!read) {
        if (shown != UnshownServer || ServerTargetFault(text).empty()) {
            std::abort();
        }
        return 0;
    }
    if (read->secret && ServerTargetFault(text).empty()) {
        std::abort();
    }
    if (!read->shown.empty()) {
        const std::optional<Read> back = Settings(shown);
        if (!back || back->shown != read->shown) {
            std::abort();
        }
    }
    return 0;
}
