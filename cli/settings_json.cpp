#include "settings_json.h"

#include "json_string.h"
#include "main_window_layout.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kardiv {
namespace {

class ObjectWriter {
public:
    void Bool(std::string_view key, bool value) { Raw(key, value ? "true" : "false"); }
    void Int(std::string_view key, int value) { Raw(key, std::to_string(value)); }
    void String(std::string_view key, std::string_view value) { Raw(key, JsonString(value)); }
    void List(std::string_view key, const std::vector<std::string>& values) {
        std::string list = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            list += (i > 0 ? "," : "") + JsonString(values[i]);
        }
        Raw(key, list + "]");
    }
    std::string Close() { return text_ + "}"; }

private:
    void Raw(std::string_view key, const std::string& value) {
        text_ += (text_.size() > 1 ? "," : "") + JsonString(key) + ":" + value;
    }
    std::string text_ = "{";
};

} // namespace

const char* SentinelModeName(SentinelMode mode) {
    switch (mode) {
    case SentinelMode::QuestionMark:
        return "QuestionMark";
    case SentinelMode::Colon:
        return "Colon";
    case SentinelMode::Off:
        break;
    }
    return "Off";
}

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
    ObjectWriter json;
    json.Bool("RB_KDV_HID", c["RB_KDV_HID"].checked);
    json.Bool("RB_KBD_HID", c["RB_KBD_HID"].checked);
    json.Bool("English", form.EnglishMode());
    json.Bool("Mac", form.MacMode());
    json.Int("SequenceIndex", form.SequenceIndex);
    for (const char* box :
         {"C_Ta", "C_Tb", "C_Tc", "C_DLP", "C_SendError", "C_Capital", "C_SendBCC"}) {
        json.Bool(box, c[box].checked);
    }
    for (const char* name : {"C_DLP", "C_Capital", "C_SendBCC", "MI_Ingles", "MI_MAC"}) {
        json.Bool(std::string(name) + "_Enabled", c[name].enabled);
    }
    json.String("SentinelMode", SentinelModeName(form.CurrentSentinelMode()));
    json.String("CB_Deli", SelectedText(c["CB_Deli"]));
    json.List("CB_Deli_Items", c["CB_Deli"].items);
    json.Bool("UserDelimiterMode", form.UserDelimiterMode);
    json.Bool("TwoTrackHead", flags.twoTrackHead);
    json.Bool("Synced", flags.synced);
    for (const char* label : {"L_Ta", "L_Tb", "L_Tc", "L_DT1", "L_DT2", "L_DT3"}) {
        json.String(label, c[label].caption);
    }
    std::vector<std::string> hidden;
    for (std::string_view field : DelimiterFieldNames) {
        json.String(field, c[field].caption);
        if (!c[field].visible) {
            hidden.emplace_back(field);
        }
    }
    std::sort(hidden.begin(), hidden.end());
    json.List("Hidden", hidden);
    return json.Close();
}

} // namespace kardiv
