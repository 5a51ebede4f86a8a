// A small JSON reader for the files kardiv-cli writes itself and for the same files after another
// JSON tool has rewritten them: objects, arrays, strings, numbers, true, false and null. Strings
// come back as UTF-8 bytes: "\u00e9" is "é" (C3 A9) as in any JSON, and a pair of surrogates is
// one character. A key given twice in one object is refused, and a leading UTF-8 byte-order mark
// (which editors on Windows write) is passed over.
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

// Nothing, with the error set (with the byte where reading stopped), for text that is not one
// JSON value.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

} // namespace kardiv
