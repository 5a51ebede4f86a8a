#include "settings_script.h"

#include "settings_rules.h"

#include <exception>

namespace kardiv {
namespace {

ScriptValidation Validated(const ScriptLines& lines) {
    try {
        return ValidateScript(lines);
    } catch (const std::exception&) {
        return {false, {NoticeCode::NotAScript, {}}, {}};
    }
}

void ApplyInterfaces(ReaderSettings& s, const ScriptLines& lines, const ScriptRange& range,
                     std::uint16_t revision, const InterfaceSet& interfaceSet) {
    auto has = [&](std::string_view name) { return HasDirective(lines, range, name); };
    // A VCP reader read back can hold either mode; the writer records it, and dropping it with
    // &CDC would program the reader differently from the script.
    for (const auto& [directive, hid] : {std::pair{"&HID", true}, std::pair{"&CDC", false}}) {
        if (has(directive)) {
            SetReaderInterface(s, hid, revision);
            if (interfaceSet) {
                interfaceSet(hid);
            }
            s.english = has("&INGLES");
            s.mac = has("&MAC");
        }
    }
    if (has("&THID")) {
        s.keyboardHid = true;
    }
    if (has("&TCDC")) {
        s.keyboardHid = false;
    }
}

void ApplyTracks(ReaderSettings& s, const ScriptLines& lines, const ScriptRange& range) {
    const std::string sequence = DirectiveValue(lines, range, "&SEQ");
    if (sequence.size() == 3) {
        const std::array<std::uint8_t, 3> order = {static_cast<std::uint8_t>(sequence[0] - '0'),
                                                   static_cast<std::uint8_t>(sequence[1] - '0'),
                                                   static_cast<std::uint8_t>(sequence[2] - '0')};
        s.sequenceRow = SequenceRowOf(order).value_or(s.sequenceRow);
    }
    const std::array<std::string_view, 3> directives = {"&M1L", "&M2L", "&M3L"};
    for (int track = 1; track <= 3; ++track) {
        if (InSendOrder(s, track)) {
            s.trackEnabled[track - 1] = HasDirective(lines, range, directives[track - 1]);
        }
    }
}

} // namespace

bool ApplyScript(ReaderSettings& settings, const ScriptLines& lines, std::uint16_t firmwareRevision,
                 Notice& refusal, const InterfaceSet& interfaceSet) {
    const ScriptValidation validation = Validated(lines);
    if (!validation.ok) {
        refusal = validation.notice;
        return false;
    }
    const ScriptRange& range = validation.range;
    auto has = [&](std::string_view name) { return HasDirective(lines, range, name); };
    ReaderSettings& s = settings;
    ApplyInterfaces(s, lines, range, firmwareRevision, interfaceSet);
    ApplyTracks(s, lines, range);
    SetStandardDelimiters(s, has("&DLI"), firmwareRevision);
    s.sendError = has("&SER");
    s.forceCapitals = has("&CAP");
    s.sendBcc = has("&BCC");
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        s.delimiters[g] =
            SplitDelimiterValue(DirectiveValue(lines, range, DelimiterGroups[g].directive));
    }
    return true;
}

} // namespace kardiv
