#include "reader_settings_json.h"

#include "U_Kardiv.h"
#include "device_report.h"
#include "json_value.h"
#include "settings_json.h"

#include <array>
#include <initializer_list>

namespace kardiv {
namespace {

// In the order of the script's delimiter directives.
constexpr std::array<std::string_view, 8> DelimiterKeys = {
    "track1Start", "track1End", "track2Start", "track2End",
    "track3Start", "track3End", "cardStart",   "cardEnd"};

std::string Bool(bool value) {
    return value ? "true" : "false";
}

struct BadSettings {
    std::string message;
};

const JsonValue& Need(const JsonValue& object, std::string_view key) {
    const JsonValue* member = object.Member(key);
    if (member == nullptr) {
        throw BadSettings{"\"" + std::string(key) + "\" is missing"};
    }
    return *member;
}

bool NeedBool(const JsonValue& object, std::string_view key) {
    const bool* value = std::get_if<bool>(&Need(object, key).value);
    if (value == nullptr) {
        throw BadSettings{"\"" + std::string(key) + "\" is true or false"};
    }
    return *value;
}

std::string NeedChoice(const JsonValue& object, std::string_view key,
                       std::initializer_list<std::string_view> choices) {
    const std::string* value = std::get_if<std::string>(&Need(object, key).value);
    for (std::string_view choice : choices) {
        if (value != nullptr && *value == choice) {
            return *value;
        }
    }
    std::string names;
    for (std::string_view choice : choices) {
        names += (names.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
    }
    throw BadSettings{"\"" + std::string(key) + "\" is one of " + names};
}

const JsonValue::Array& NeedArray(const JsonValue& object, std::string_view key, std::size_t size) {
    const auto* array = std::get_if<JsonValue::Array>(&Need(object, key).value);
    if (array == nullptr || array->size() != size) {
        throw BadSettings{"\"" + std::string(key) + "\" is a list of " + std::to_string(size)};
    }
    return *array;
}

ScriptSettings ReadSettings(const JsonValue& json, std::string& sentinels) {
    if (!std::holds_alternative<JsonValue::Object>(json.value)) {
        throw BadSettings{"not a settings object"};
    }
    ScriptSettings s;
    s.readerHid = NeedChoice(json, "interface", {"HID", "VCP"}) == "HID";
    s.keyboardHid = NeedChoice(json, "keyboard", {"HID", "VCP"}) == "HID";
    s.english = NeedBool(json, "english");
    s.mac = NeedBool(json, "mac");
    const auto& order = NeedArray(json, "sendOrder", 3);
    std::array<bool, 3> seen{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double* track = std::get_if<double>(&order[i].value);
        if (track == nullptr || (*track != 1 && *track != 2 && *track != 3) ||
            seen[static_cast<std::size_t>(*track) - 1]) {
            throw BadSettings{"\"sendOrder\" holds the tracks 1, 2 and 3, each once"};
        }
        seen[static_cast<std::size_t>(*track) - 1] = true;
        s.sequence[i] = static_cast<std::uint8_t>(*track);
    }
    const auto& tracks = NeedArray(json, "tracks", 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const bool* on = std::get_if<bool>(&tracks[i].value);
        if (on == nullptr) {
            throw BadSettings{"\"tracks\" holds three times true or false"};
        }
        s.trackEnabled[i] = *on;
    }
    sentinels = NeedChoice(json, "sentinels", {"Off", "QuestionMark", "Colon"});
    s.standardDelimiters = sentinels != "Off";
    const JsonValue& options = Need(json, "options");
    s.sendError = NeedBool(options, "sendError");
    s.forceCapitals = NeedBool(options, "forceCapitals");
    s.sendBcc = NeedBool(options, "sendBcc");
    const JsonValue& delimiters = Need(json, "delimiters");
    for (std::size_t i = 0; i < DelimiterKeys.size(); ++i) {
        const auto& pair = NeedArray(delimiters, DelimiterKeys[i], 2);
        const auto* first = std::get_if<std::string>(&pair[0].value);
        const auto* second = std::get_if<std::string>(&pair[1].value);
        if (first == nullptr || second == nullptr) {
            throw BadSettings{"\"" + std::string(DelimiterKeys[i]) + "\" holds two texts"};
        }
        s.delimiters[i] = {*first, *second};
    }
    return s;
}

} // namespace

std::string ReaderSettingsJson(TF_VRN418& window) {
    const ScriptSettings s = window.Config().CurrentScriptSettings();
    std::string json = "{\"model\":" + JsonString(ModelForPid(window.CurrentReader.Pid).ModelName) +
                       ",\"firmware\":" + JsonString(RevisionText(window.FirmwareRevision()));
    json += ",\"interface\":" + std::string(s.readerHid ? "\"HID\"" : "\"VCP\"");
    json += ",\"keyboard\":" + std::string(s.keyboardHid ? "\"HID\"" : "\"VCP\"");
    json += ",\"english\":" + Bool(s.english) + ",\"mac\":" + Bool(s.mac);
    json += ",\"sendOrder\":[" + std::to_string(s.sequence[0]) + "," +
            std::to_string(s.sequence[1]) + "," + std::to_string(s.sequence[2]) + "]";
    json += ",\"tracks\":[" + Bool(s.trackEnabled[0]) + "," + Bool(s.trackEnabled[1]) + "," +
            Bool(s.trackEnabled[2]) + "]";
    json += ",\"sentinels\":" + JsonString(SentinelModeName(window.Config().CurrentSentinelMode()));
    json += ",\"options\":{\"sendError\":" + Bool(s.sendError) +
            ",\"forceCapitals\":" + Bool(s.forceCapitals) + ",\"sendBcc\":" + Bool(s.sendBcc) + "}";
    json += ",\"delimiters\":{";
    for (std::size_t i = 0; i < DelimiterKeys.size(); ++i) {
        json += (i > 0 ? "," : "") + JsonString(DelimiterKeys[i]) + ":[" +
                JsonString(s.delimiters[i].first) + "," + JsonString(s.delimiters[i].second) + "]";
    }
    return json + "}}";
}

bool ApplyReaderSettingsJson(TF_VRN418& window, std::string_view text, std::string& error) {
    const std::optional<JsonValue> json = ParseJson(text, error);
    if (!json) {
        return false;
    }
    std::string sentinels;
    ScriptSettings settings;
    try {
        settings = ReadSettings(*json, sentinels);
    } catch (const BadSettings& bad) {
        error = bad.message;
        return false;
    }
    // Through the script's own path, so the same setters and checks apply.
    if (!window.Config().ApplyScript(WriteScriptLines(settings))) {
        error = "the settings do not make a script that loads";
        return false;
    }
    // Scripts know standard sentinels only as on; the window's next step is the colon.
    if (sentinels == "Colon" && window.Config().CurrentSentinelMode() != SentinelMode::Colon) {
        window.Click("C_DLP");
    }
    return true;
}

} // namespace kardiv
