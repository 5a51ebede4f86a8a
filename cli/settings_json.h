// The window's settings (the form and its controls) as one JSON object, the form kardiv-cli prints
// them in.
#pragma once

#include "config_form.h"

#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// A form's state that the window keeps beside its controls.
struct FormFlags {
    bool twoTrackHead = false;
    bool synced = false;
};

// The form's controls as the window shows them.
std::string SettingsJson(const ControlSet& controls, const ConfigForm& form, FormFlags flags);

// What --print shows: json the window's controls, settings the reader's settings object, tvk the
// script, block the 60 bytes.
enum class PrintFormat { Json, Settings, Tvk, Block };
inline constexpr std::string_view PrintFormatError = "--print is json, settings, tvk or block";
std::optional<PrintFormat> ParsePrintFormat(std::string_view name);

} // namespace kardiv
