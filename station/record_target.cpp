/*
 * Tells server targets from file names and masks passwords in a target before it is shown. Both
 * jobs rest on the same test: a URI is known by its scheme, a connection string by its first
 * keyword, and whatever is left counts as a file name. Masking then walks the text in the form
 * that was recognised and replaces the password values it finds, while the rest stays as typed.
 */
#include "record_target.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kardiv {
namespace {

constexpr std::string_view Hidden = "***";

// The keywords a connection string may start with; a file name such as "a=b.sqlite" names a file.
constexpr std::array<std::string_view, 12> LeadingKeys = {"host",
                                                          "hostaddr",
                                                          "port",
                                                          "dbname",
                                                          "user",
                                                          "password",
                                                          "passfile",
                                                          "service",
                                                          "sslmode",
                                                          "connect_timeout",
                                                          "application_name",
                                                          "options"};

bool IsUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

// Returns text.size() when only spaces are left, so callers compare with the size before they read
// a character.
std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// The end of a connection string's value starting at at: a quoted value with its backslash
// escapes, or up to the next space.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '\'') {
        for (++at; at < text.size() && text[at] != '\''; ++at) {
            // The extra step keeps an escaped quote from ending the value: 'a\'b' is one value of
            // six characters.
            if (text[at] == '\\') {
                ++at;
            }
        }
        // An unclosed quote runs to the end of the text, and a trailing backslash leaves at beyond
        // it, so the result is cut to the size.
        return std::min(at + 1, text.size());
    }
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

std::string MaskedConnectionString(std::string_view text) {
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t keyStart = SkipSpaces(text, at);
        std::size_t keyEnd = keyStart;
        while (keyEnd < text.size() && text[keyEnd] != '=' &&
               !std::isspace(static_cast<unsigned char>(text[keyEnd]))) {
            ++keyEnd;
        }
        // Spaces may stand around the '=' and are kept: "password = x" is shown as "password =
        // ***".
        const std::size_t equals = SkipSpaces(text, keyEnd);
        if (equals >= text.size() || text[equals] != '=') {
            shown += text.substr(at);
            break;
        }
        const std::size_t valueStart = SkipSpaces(text, equals + 1);
        const std::size_t valueEnd = ValueEnd(text, valueStart);
        shown += text.substr(at, valueStart - at);
        shown += text.substr(keyStart, keyEnd - keyStart) == "password"
                     ? Hidden
                     : text.substr(valueStart, valueEnd - valueStart);
        at = valueEnd;
    }
    return shown;
}

std::string MaskedUri(std::string_view uri) {
    std::string shown(uri);
    const std::size_t authority = shown.find("://") + 3;
    const std::size_t authorityEnd = std::min(shown.find_first_of("/?#", authority), shown.size());
    // The last '@' of the authority ends the user part. Searching back from authorityEnd keeps an
    // '@' in the path or query out of it.
    const std::size_t at = shown.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = shown.find(':', authority);
        if (colon < at) {
            shown.replace(colon + 1, at - colon - 1, Hidden);
        }
    }
    // A password in the query: "?password=..." up to the next parameter.
    for (std::size_t key = shown.find("password=", authority); key != std::string::npos;
         key = shown.find("password=", key + 1)) {
        // key - 1 is a valid index, because the search starts after "://".
        if (shown[key - 1] != '?' && shown[key - 1] != '&') {
            continue;
        }
        const std::size_t value = key + 9;
        const std::size_t end = std::min(shown.find_first_of("&#", value), shown.size());
        shown.replace(value, end - value, Hidden);
    }
    return shown;
}

} // namespace

bool IsServerTarget(std::string_view db) {
    if (IsUri(db)) {
        return true;
    }
    const std::size_t start = SkipSpaces(db, 0);
    const std::size_t equals = db.find('=', start);
    if (equals == std::string_view::npos) {
        return false;
    }
    // For "host = db" this is "host ", which the loop trims to a known key; "data host=1.sqlite"
    // gives "data host", which is none, so it names a file.
    std::string_view key = db.substr(start, equals - start);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) {
        key.remove_suffix(1);
    }
    for (std::string_view known : LeadingKeys) {
        if (key == known) {
            return true;
        }
    }
    return false;
}

std::string MaskedTarget(std::string_view target) {
    if (IsUri(target)) {
        return MaskedUri(target);
    }
    return IsServerTarget(target) ? MaskedConnectionString(target) : std::string(target);
}

} // namespace kardiv
