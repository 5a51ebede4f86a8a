// JSON as kardiv-cli reads and writes it, on nlohmann/json. Read: objects, arrays, strings,
// numbers, true, false and null as standard JSON has them ("\u00e9" is "é", a pair of surrogates
// one character); a key given twice in one object is refused, since which of the two counts is a
// guess another reader may make otherwise; a leading UTF-8 byte-order mark (which editors on
// Windows write) is passed over. Written: one line with no blanks, members in the order given.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

using JsonValue = nlohmann::ordered_json;

// Nothing, with the error set (with the byte where reading stopped), for text that is not one
// JSON value.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

// The value as JSON text. Valid UTF-8 stays as it is and a control byte is written \u00XX (\n, \r
// and \t excepted), as this program's lines always had them. A document holding a text that is
// not valid UTF-8 is written in ASCII, each byte above 0x7F of such a text as \u00XX, so the
// output stays valid JSON (a JSON reader sees the Latin-1 character of that byte). Where a raw
// byte must load back as itself, the writer names it as a script does ("<C7>") before it gets
// here (reader_settings_json.h).
std::string JsonText(const JsonValue& value);

// A JSON string literal, as JsonText writes it.
std::string JsonString(std::string_view text);

} // namespace kardiv
