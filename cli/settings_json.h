// The window's settings as one JSON object, the form kardiv-cli prints them in.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

class TF_VRN418;

// A JSON string literal. Valid UTF-8 stays as it is; in a text that is not valid UTF-8 every
// byte above 0x7F becomes \u00XX, so a raw byte read back from a reader survives.
std::string JsonString(std::string_view text);

std::string SettingsJson(TF_VRN418& window);

} // namespace kardiv
