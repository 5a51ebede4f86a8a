/*
 * Maps the names of the print formats to their values and writes the window's state as one flat
 * JSON object. SettingsJson gathers modes from the form, checks, captions and visibility from the
 * controls, and two flags from the caller, and changes none of them.
 */
#include "settings_json.h"

#include "json_text.h"
#include "main_window_layout.h"
#include "reader_settings_json.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kardiv {

// Names match exactly, case included. A new format needs its word here and in PrintFormatError.
std::optional<PrintFormat> ParsePrintFormat(std::string_view name) {
    constexpr std::pair<std::string_view, PrintFormat> formats[] = {
        {"json", PrintFormat::Json},
        {"settings", PrintFormat::Settings},
        {"tvk", PrintFormat::Tvk},
        {"block", PrintFormat::Block},
    };
    for (const auto& [text, format] : formats) {
        if (text == name) {
            return format;
        }
    }
    return std::nullopt;
}

std::string SettingsJson(const ControlSet& c, const ConfigForm& form, FormFlags flags) {
    JsonValue json = {{"RB_KDV_HID", c["RB_KDV_HID"].checked},
                      {"RB_KBD_HID", c["RB_KBD_HID"].checked},
                      {"English", form.EnglishMode()},
                      {"Mac", form.MacMode()},
                      {"SequenceIndex", form.SequenceIndex}};
    for (const char* box :
         {"C_Ta", "C_Tb", "C_Tc", "C_DLP", "C_SendError", "C_Capital", "C_SendBCC"}) {
        json[box] = c[box].checked;
    }
    for (const char* name : {"C_DLP", "C_Capital", "C_SendBCC", "MI_Ingles", "MI_MAC"}) {
        // The suffix keeps this apart from the check written above: C_DLP has both a "C_DLP" and a
        // "C_DLP_Enabled" member.
        json[std::string(name) + "_Enabled"] = c[name].enabled;
    }
    json["SentinelMode"] = SentinelModeName(form.CurrentSentinelMode());
    json["CB_Deli"] = SelectedText(c["CB_Deli"]);
    json["CB_Deli_Items"] = c["CB_Deli"].items;
    json["UserDelimiterMode"] = form.UserDelimiterMode;
    json["TwoTrackHead"] = flags.twoTrackHead;
    json["Synced"] = flags.synced;
    for (const char* label : {"L_Ta", "L_Tb", "L_Tc", "L_DT1", "L_DT2", "L_DT3"}) {
        json[label] = c[label].caption;
    }
    std::vector<std::string> hidden;
    for (std::string_view field : DelimiterFieldNames) {
        // Hidden fields keep their caption in the object; only the "Hidden" list tells them apart.
        json[std::string(field)] = c[field].caption;
        if (!c[field].visible) {
            hidden.emplace_back(field);
        }
    }
    // Sorted by name, so the list does not depend on the order of DelimiterFieldNames.
    std::sort(hidden.begin(), hidden.end());
    json["Hidden"] = hidden;
    return JsonText(json);
}

} // namespace kardiv
