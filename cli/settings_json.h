// The window's settings (the form and its controls) as one JSON object, the form kardiv-cli prints
// them in.
#pragma once

#include "config_form.h"

#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// A JSON string literal. Valid UTF-8 stays as it is; in a text that is not valid UTF-8 every
// byte above 0x7F becomes \u00XX, so the output stays valid JSON (a JSON reader sees the Latin-1
// character of that byte). Where a raw byte must load back as itself, the writer names it as a
// script does ("<C7>") before it gets here (reader_settings_json.h).
std::string JsonString(std::string_view text);

// A form's state that the window keeps beside its controls.
struct FormFlags {
    bool twoTrackHead = false;
    bool synced = false;
};

// The form's controls as the window shows them.
std::string SettingsJson(const ControlSet& controls, const ConfigForm& form, FormFlags flags);

// "Off", "QuestionMark" or "Colon".
const char* SentinelModeName(SentinelMode mode);

// What --print shows: json the window's controls, settings the reader's settings object, tvk the
// script, block the 60 bytes.
enum class PrintFormat { Json, Settings, Tvk, Block };
inline constexpr std::string_view PrintFormatError = "--print is json, settings, tvk or block";
std::optional<PrintFormat> ParsePrintFormat(std::string_view name);

} // namespace kardiv
