// Texts as JSON string literals, for every JSON the programs write by hand.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

// A JSON string literal. Valid UTF-8 stays as it is; in a text that is not valid UTF-8 every
// byte above 0x7F becomes \u00XX, so the output stays valid JSON (a JSON reader sees the Latin-1
// character of that byte). Where a raw byte must load back as itself, the writer names it as a
// script does ("<C7>") before it gets here (reader_settings_json.h).
std::string JsonString(std::string_view text);

} // namespace kardiv
