// A small JSON reader for the files kardiv-cli writes itself: objects, arrays, strings, numbers,
// true, false and null. Strings come back as UTF-8 bytes; "\u00XX" is the byte XX, as the writer
// (settings_json.h) escapes a raw byte that is not UTF-8.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kardiv {

struct JsonValue {
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue, std::less<>>;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    const JsonValue* Member(std::string_view key) const;
};

// Nothing, with the error set, for text that is not one JSON value.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

} // namespace kardiv
