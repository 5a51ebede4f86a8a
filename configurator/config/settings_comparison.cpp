#include "settings_comparison.h"

#include "byte_names.h"
#include "delimiter_notation.h"

#include <array>
#include <functional>
#include <vector>

namespace kardiv {
namespace {

// The words for values in one language. The views point at string literals, so they stay valid for
// the whole run.
struct Words {
    std::string_view on;
    std::string_view off;
    std::string_view sent;
    std::string_view notSent;
    std::string_view none;
};

constexpr Words EnglishWords{"on", "off", "sent", "not sent", "none"};
constexpr Words PortugueseWords{"sim", "não", "envia", "não envia", "nenhum"};

const Words& WordsOf(Language language) {
    return language == Language::English ? EnglishWords : PortugueseWords;
}

std::string Interface(bool hid) {
    return hid ? "USB HID" : "USB VCP";
}

std::string Switch(bool on, const Words& w) {
    return std::string(on ? w.on : w.off);
}

// {2, 1, 3} gives "T2 > T1 > T3". The order is part of the text, so two sequences of the same
// tracks in another order count as different.
std::string SendOrder(const std::array<std::uint8_t, 3>& sequence) {
    std::string text;
    for (std::uint8_t track : sequence) {
        text += (text.empty() ? "T" : " > T") + std::to_string(track);
    }
    return text;
}

std::string StandardDelimiters(const ReaderSettings& s, const Words& w) {
    if (!s.standardDelimiters) {
        return std::string(w.off);
    }
    switch (s.sentinels) {
    case SentinelMode::QuestionMark:
        return "% ; ?";
    case SentinelMode::Colon:
        return "% Ç :";
    case SentinelMode::Off:
        break;
    }
    return std::string(w.on);
}

// A field's text as the reader would hold it: its bytes decoded again, so that every spelling of
// a delimiter ("ENTER", "cr") reads as the one text a read-back gives.
std::string ProgrammedText(const std::string& text, bool hid) {
    // Encoding and decoding must use the same interface flag, or the bytes would be read by the
    // other interface's rules.
    const std::vector<std::uint8_t> bytes = EncodeDelimiter(text, hid);
    // No bytes, or a zero as the first one, means that nothing is programmed and gives an empty
    // text. The test for emptiness has to stand first, since front() needs an element.
    if (bytes.empty() || bytes.front() == 0x00) {
        return {};
    }
    return DecodeDelimiter(bytes, 0, hid).text;
}

std::string DelimiterPairText(const ReaderSettings& s, std::size_t directive, const Words& w) {
    const DelimiterPair& pair = s.delimiters[directive];
    std::string text;
    for (const std::string* field : {&pair.first, &pair.second}) {
        if (!field->empty()) {
            text += (text.empty() ? "" : " ") + DelimiterDisplayText(*field);
        }
    }
    return text.empty() ? std::string(w.none) : text;
}

// Rows are compared by the text that value returns, so whatever the function leaves out can never
// show up as a difference.
struct Setting {
    std::string_view english;
    std::string_view portuguese;
    std::function<std::string(const ReaderSettings&, const Words&)> value;
};

Setting DelimiterSetting(std::string_view english, std::string_view portuguese,
                         std::size_t directive) {
    // The index is captured by value because the function lives on in the static table long after
    // this call has returned.
    return {english, portuguese, [directive](const ReaderSettings& s, const Words& w) {
                return DelimiterPairText(s, directive, w);
            }};
}

Setting TrackSetting(std::string_view english, std::string_view portuguese, int track) {
    return {english, portuguese, [track](const ReaderSettings& s, const Words& w) {
                return std::string(s.trackEnabled[track - 1] ? w.sent : w.notSent);
            }};
}

// The one table of setting names: English for the command line, the captions and hints of the
// window for its box. Delimiters follow the scripts' directive order.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> table = {
        {"reader interface", "Interface",
         [](const ReaderSettings& s, const Words&) { return Interface(s.readerHid); }},
        {"keyboard interface", "Interface KBD",
         [](const ReaderSettings& s, const Words&) { return Interface(s.keyboardHid); }},
        {"send order", "Sequência de envio",
         [](const ReaderSettings& s, const Words&) { return SendOrder(s.Sequence()); }},
        TrackSetting("track 1", "Trilha 1", 1),
        TrackSetting("track 2", "Trilha 2", 2),
        TrackSetting("track 3", "Trilha 3", 3),
        {"standard delimiters", "Delimit. Padrão", StandardDelimiters},
        {"send error", "Envia Erro",
         [](const ReaderSettings& s, const Words& w) { return Switch(s.sendError, w); }},
        {"force capitals", "Força Maiúsculo",
         [](const ReaderSettings& s, const Words& w) { return Switch(s.forceCapitals, w); }},
        {"send BCC", "Envia BCC",
         [](const ReaderSettings& s, const Words& w) { return Switch(s.sendBcc, w); }},
        {"English mode", "Modo Inglês",
         [](const ReaderSettings& s, const Words& w) { return Switch(s.english, w); }},
        {"Mac mode", "Modo MAC",
         [](const ReaderSettings& s, const Words& w) { return Switch(s.mac, w); }},
        DelimiterSetting("track 1 start delimiter", "Delimitador Inicial Trilha 1", 0),
        DelimiterSetting("track 1 end delimiter", "Delimitador Final Trilha 1", 1),
        DelimiterSetting("track 2 start delimiter", "Delimitador Inicial Trilha 2", 2),
        DelimiterSetting("track 2 end delimiter", "Delimitador Final Trilha 2", 3),
        DelimiterSetting("track 3 start delimiter", "Delimitador Inicial Trilha 3", 4),
        DelimiterSetting("track 3 end delimiter", "Delimitador Final Trilha 3", 5),
        DelimiterSetting("global start delimiter", "Delimitador Inicial Global", 6),
        DelimiterSetting("global end delimiter", "Delimitador Final Global", 7),
    };
    return table;
}

} // namespace

ReaderSettings ProgrammedSettings(ReaderSettings settings) {
    for (DelimiterPair& pair : settings.delimiters) {
        pair.first = ProgrammedText(pair.first, settings.readerHid);
        pair.second = ProgrammedText(pair.second, settings.readerHid);
    }
    return settings;
}

std::vector<SettingDifference> CompareSettings(const ReaderSettings& reader,
                                               const ReaderSettings& other, Language language) {
    const Words& w = WordsOf(language);
    std::vector<SettingDifference> differences;
    for (const Setting& setting : Settings()) {
        std::string inReader = setting.value(reader, w);
        std::string inOther = setting.value(other, w);
        if (inReader != inOther) {
            differences.push_back(
                {std::string(language == Language::English ? setting.english : setting.portuguese),
                 std::move(inReader), std::move(inOther)});
        }
    }
    return differences;
}

std::string DifferenceLine(const SettingDifference& difference, std::string_view readerSide,
                           std::string_view otherSide) {
    // The side words follow their values directly, so callers pass whole phrases such as "in the
    // reader".
    return difference.setting + ": " + difference.inReader + " " + std::string(readerSide) + ", " +
           difference.inOther + " " + std::string(otherSide);
}

} // namespace kardiv
