/*
 * Writes reader settings as a JSON object, reads such an object back, and applies what was read to
 * settings already held. Reading parses the text, then checks it member by member; the first bad
 * member throws BadSettings, which ReadReaderSettingsJson turns into its error text. Applying
 * writes the read settings as script lines, loads those into a copy, adds what a script cannot
 * say, and assigns the copy last. Writing and reading share DelimiterKeys and SentinelModeName, so
 * both directions use the same words.
 */
#include "reader_settings_json.h"

#include "config_block_codec.h"
#include "delimiter_notation.h"
#include "json_text.h"
#include "script_escape.h"
#include "script_text.h"
#include "settings_rules.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kardiv {
namespace {

// In the order of the script's delimiter directives.
constexpr std::array<std::string_view, 8> DelimiterKeys = {
    "track1Start", "track1End", "track2Start", "track2End",
    "track3Start", "track3End", "cardStart",   "cardEnd"};

// The order the reader keeps under send-order index 6 and 7: no track is sent.
constexpr std::array<std::uint8_t, 3> NoSendOrder = {0, 0, 0};
// Index 6 stands for both: the JSON holds only 0, 0, 0, so a 7 written out is read back as 6.
constexpr std::uint8_t NoSendOrderIndex = 6;

// Thrown by the helpers below and caught in ReadReaderSettingsJson; the message becomes the
// caller's error as it stands.
struct BadSettings {
    std::string message;
};

// A value that is no object counts as one without the member, so "options": 5 is reported as
// "sendError" missing. The reference points into the parsed document and lives as long as that
// does.
const JsonValue& Need(const JsonValue& object, std::string_view key) {
    const auto member = object.is_object() ? object.find(key) : object.end();
    if (member == object.end()) {
        throw BadSettings{"\"" + std::string(key) + "\" is missing"};
    }
    return *member;
}

bool NeedBool(const JsonValue& object, std::string_view key) {
    const JsonValue& value = Need(object, key);
    if (!value.is_boolean()) {
        throw BadSettings{"\"" + std::string(key) + "\" is true or false"};
    }
    return value.get<bool>();
}

// The match is exact, case included. A value that is not a string gives a null pointer and ends in
// the same message as an unknown word.
std::string NeedChoice(const JsonValue& object, std::string_view key,
                       std::initializer_list<std::string_view> choices) {
    const std::string* value = Need(object, key).get_ptr<const std::string*>();
    for (std::string_view choice : choices) {
        if (value != nullptr && *value == choice) {
            return *value;
        }
    }
    std::string names;
    for (std::string_view choice : choices) {
        // The first name opens with a quote alone, later ones with a comma too: "HID", "VCP".
        names += (names.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
    }
    throw BadSettings{"\"" + std::string(key) + "\" is one of " + names};
}

// The size must match exactly, so callers may index up to it without a check of their own.
const JsonValue& NeedArray(const JsonValue& object, std::string_view key, std::size_t size) {
    const JsonValue& array = Need(object, key);
    if (!array.is_array() || array.size() != size) {
        throw BadSettings{"\"" + std::string(key) + "\" is a list of " + std::to_string(size)};
    }
    return array;
}

// A text the notation would program as something else ("ENTRE" as its first letter, a long
// text as what fits) is refused rather than programmed; every other text loads as a script
// would load it.
std::string KnownDelimiter(std::string_view key, std::string text) {
    // Unescaped before the check, so that the text judged is the one stored: "<C7>" is tested as
    // the raw byte it names.
    text = UnescapeScriptText(text);
    if (!IsNotationText(text)) {
        throw BadSettings{"\"" + std::string(key) + "\" holds " + JsonString(text) +
                          ", which is not a delimiter: a name (STX, ENTER), a caret form (^A), "
                          "Ç or one character"};
    }
    return text;
}

// The tracks 1, 2 and 3 each once, or 0, 0, 0 as a reader under index 6 or 7 reports.
std::array<std::uint8_t, 3> ReadSendOrder(const JsonValue& json) {
    const BadSettings bad{"\"sendOrder\" holds the tracks 1, 2 and 3, each once, or 0, 0, 0 "
                          "(no track sent)"};
    const auto& order = NeedArray(json, "sendOrder", 3);
    std::array<std::uint8_t, 3> sequence{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Read as a double so that a fraction is refused: 1.5 matches no track, while an integer
        // would cut it to 1. A value that is no number becomes -1 and is refused by the same test.
        const double track = order[i].is_number() ? order[i].get<double>() : -1;
        if (track != 0 && track != 1 && track != 2 && track != 3) {
            throw bad;
        }
        sequence[i] = static_cast<std::uint8_t>(track);
    }
    // A sorted copy tests for each track once and leaves the order itself alone: 3, 1, 2 sorts to
    // 1, 2, 3 and passes; 1, 1, 2 and 0, 1, 2 do not.
    std::array<std::uint8_t, 3> tracks = sequence;
    std::sort(tracks.begin(), tracks.end());
    if (sequence != NoSendOrder && tracks != std::array<std::uint8_t, 3>{1, 2, 3}) {
        throw bad;
    }
    return sequence;
}

SentinelMode ReadSentinels(const JsonValue& json) {
    const std::string name = NeedChoice(json, "sentinels", {"Off", "QuestionMark", "Colon"});
    // Compared with the names the writer uses; NeedChoice has refused every other word, so what
    // matches neither is "Off".
    for (SentinelMode mode : {SentinelMode::QuestionMark, SentinelMode::Colon}) {
        if (name == SentinelModeName(mode)) {
            return mode;
        }
    }
    return SentinelMode::Off;
}

// Members not asked for here, model and firmware among them, are ignored. Nothing half read gets
// out, since a throw drops s.
ReaderSettings ReadSettings(const JsonValue& json) {
    if (!json.is_object()) {
        throw BadSettings{"not a settings object"};
    }
    ReaderSettings s;
    s.readerHid = NeedChoice(json, "interface", {"HID", "VCP"}) == "HID";
    s.keyboardHid = NeedChoice(json, "keyboard", {"HID", "VCP"}) == "HID";
    s.english = NeedBool(json, "english");
    s.mac = NeedBool(json, "mac");
    // An order without a row of its own falls back to the index that sends no track.
    s.sequenceRow = SequenceRowOf(ReadSendOrder(json)).value_or(NoSendOrderIndex);
    const auto& tracks = NeedArray(json, "tracks", 3);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!tracks[i].is_boolean()) {
            throw BadSettings{"\"tracks\" holds three times true or false"};
        }
        s.trackEnabled[i] = tracks[i].get<bool>();
    }
    s.sentinels = ReadSentinels(json);
    // Derived, not read: the JSON has no member for it, so it cannot contradict the sentinels.
    s.standardDelimiters = s.sentinels != SentinelMode::Off;
    const JsonValue& options = Need(json, "options");
    s.sendError = NeedBool(options, "sendError");
    s.forceCapitals = NeedBool(options, "forceCapitals");
    s.sendBcc = NeedBool(options, "sendBcc");
    const JsonValue& delimiters = Need(json, "delimiters");
    for (std::size_t i = 0; i < DelimiterKeys.size(); ++i) {
        const auto& pair = NeedArray(delimiters, DelimiterKeys[i], 2);
        const auto* first = pair[0].get_ptr<const std::string*>();
        const auto* second = pair[1].get_ptr<const std::string*>();
        if (first == nullptr || second == nullptr) {
            throw BadSettings{"\"" + std::string(DelimiterKeys[i]) + "\" holds two texts"};
        }
        // The key's position is the index into s.delimiters, here and in ReaderSettingsJson;
        // reordering DelimiterKeys would put texts into other fields.
        s.delimiters[i] = {KnownDelimiter(DelimiterKeys[i], *first),
                           KnownDelimiter(DelimiterKeys[i], *second)};
    }
    return s;
}

} // namespace

const char* SentinelModeName(SentinelMode mode) {
    switch (mode) {
    case SentinelMode::QuestionMark:
        return "QuestionMark";
    case SentinelMode::Colon:
        return "Colon";
    case SentinelMode::Off:
        // Off shares the return below with any value outside the enum.
        break;
    }
    return "Off";
}

std::string ReaderSettingsJson(const ReaderSettings& s, std::string_view model,
                               std::string_view firmware) {
    JsonValue delimiters = JsonValue::object();
    for (std::size_t i = 0; i < DelimiterKeys.size(); ++i) {
        // Two plain strings in braces make a JSON array; the braces below hold pairs that start
        // with a string, and so make an object.
        delimiters[std::string(DelimiterKeys[i])] = {
            EscapeScriptText(s.delimiters[i].first, false),
            EscapeScriptText(s.delimiters[i].second, false)};
    }
    const JsonValue json = {
        {"model", model},
        {"firmware", firmware},
        {"interface", s.readerHid ? "HID" : "VCP"},
        {"keyboard", s.keyboardHid ? "HID" : "VCP"},
        {"english", s.english},
        {"mac", s.mac},
        {"sendOrder", s.Sequence()},
        {"tracks", s.trackEnabled},
        {"sentinels", SentinelModeName(s.sentinels)},
        {"options",
         {{"sendError", s.sendError}, {"forceCapitals", s.forceCapitals}, {"sendBcc", s.sendBcc}}},
        {"delimiters", delimiters}};
    return JsonText(json);
}

// On success error is not written here, so the caller tells by the result, not by an empty error.
std::optional<ReaderSettings> ReadReaderSettingsJson(std::string_view text, std::string& error) {
    const std::optional<JsonValue> json = ParseJson(text, error);
    if (!json) {
        return std::nullopt;
    }
    try {
        return ReadSettings(*json);
    } catch (const BadSettings& bad) {
        error = bad.message;
        return std::nullopt;
    }
}

bool ApplySettingsFile(ReaderSettings& settings, const ReaderSettings& file,
                       std::uint16_t firmwareRevision, Notice& refusal,
                       const SettingsFileWindow& window) {
    // All steps work on this copy, so a refused script leaves the caller's settings as they were.
    ReaderSettings applied = settings;
    // Through the script's own path, so the same rules and checks apply.
    if (!ApplyScript(applied, WriteScriptLines(file), firmwareRevision, refusal,
                     window.interfaceSet)) {
        return false;
    }
    // A script has no word for the order of index 6 and 7 and leaves the order as it was; under
    // such an order no track is enabled, as a block read back gives none.
    if (file.Sequence() == NoSendOrder && applied.Sequence() != NoSendOrder) {
        // Skipped when the settings already send no track, so an index of 7 there is not rewritten
        // to 6.
        applied.sequenceRow = NoSendOrderIndex;
        applied.trackEnabled = {};
    }
    // Scripts know standard sentinels only as on; the colon is the switch's next step, a click
    // on it as the user would give it.
    if (file.sentinels == SentinelMode::Colon && applied.sentinels != SentinelMode::Colon &&
        (!window.sentinelSwitchFree || window.sentinelSwitchFree())) {
        // The switch is asked only after the script has loaded, and a missing function counts as
        // free. If it is locked, the rest of the file still applies and the result is true.
        SentinelCycle(applied, firmwareRevision);
    }
    settings = applied;
    return true;
}

bool ApplyReaderSettingsJson(ReaderSettings& settings, std::uint16_t firmwareRevision,
                             std::string_view text, std::string& error) {
    const std::optional<ReaderSettings> file = ReadReaderSettingsJson(text, error);
    if (!file) {
        return false;
    }
    Notice refusal;
    // No window is passed, so the colon's click is never held back. The notice is not handed on:
    // the caller gets one fixed sentence.
    if (!ApplySettingsFile(settings, *file, firmwareRevision, refusal)) {
        error = SettingsScriptRefused;
        return false;
    }
    return true;
}

} // namespace kardiv
