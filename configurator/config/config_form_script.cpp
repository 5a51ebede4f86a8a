// Scripts: the settings recorded for the writer, and validated script lines applied through the
// same setters as the user's actions.
#include "config_form.h"

#include <array>
#include <exception>

namespace kardiv {
namespace {

// The fields of each delimiter directive, in directive order.
constexpr std::array<std::array<std::string_view, 2>, 8> DirectiveFields = {{
    {"E_DiT11", "E_DiT12"},
    {"E_DfT11", "E_DfT12"},
    {"E_DiT21", "E_DiT22"},
    {"E_DfT21", "E_DfT22"},
    {"E_DiT31", "E_DiT32"},
    {"E_DfT31", "E_DfT32"},
    {"E_DiG1", "E_DiG2"},
    {"E_DfG1", "E_DfG2"},
}};

} // namespace

// Takes a snapshot of the controls and changes nothing. Delimiter texts are copied as the fields
// hold them, in the order of DirectiveFields, the same order ApplyScript uses to put them back.
ScriptSettings ConfigForm::CurrentScriptSettings() const {
    ScriptSettings s;
    s.readerHid = ReaderHid();
    s.keyboardHid = controls_["RB_KBD_HID"].checked;
    s.english = EnglishMode();
    s.mac = MacMode();
    s.sequence = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (int track = 1; track <= 3; ++track) {
        s.trackEnabled[track - 1] = IsTrackEnabled(track);
    }
    s.standardDelimiters = controls_["C_DLP"].checked;
    s.sendError = controls_["C_SendError"].checked;
    s.forceCapitals = controls_["C_Capital"].checked;
    s.sendBcc = controls_["C_SendBCC"].checked;
    for (std::size_t i = 0; i < DirectiveFields.size(); ++i) {
        s.delimiters[i] = {controls_[DirectiveFields[i][0]].caption,
                           controls_[DirectiveFields[i][1]].caption};
    }
    return s;
}

bool ConfigForm::ApplyScript(const ScriptLines& lines) {
    ScriptValidation validation;
    try {
        validation = ValidateScript(lines);
    } catch (const std::exception&) {
        validation = {false, {NoticeCode::NotAScript, {}}, {}};
    }
    if (!validation.ok) {
        host_.ShowNotice(validation.notice);
        return false;
    }
    const ScriptRange& range = validation.range;
    auto has = [&](std::string_view name) { return HasDirective(lines, range, name); };

    if (has("&HID")) {
        controls_.SetChecked(controls_["RB_KDV_HID"], true);
        SetEnglishMode(has("&INGLES"));
        SetMacMode(has("&MAC"));
    }
    if (has("&CDC")) {
        controls_.SetChecked(controls_["RB_KDV_VCP"], true);
        // A VCP reader read back can hold either mode; the writer records it, and dropping it
        // here would program the reader differently from the script.
        SetEnglishMode(has("&INGLES"));
        SetMacMode(has("&MAC"));
    }
    if (has("&THID")) {
        controls_.SetChecked(controls_["RB_KBD_HID"], true);
    }
    if (has("&TCDC")) {
        controls_.SetChecked(controls_["RB_KBD_VCP"], true);
    }

    const std::string sequence = DirectiveValue(lines, range, "&SEQ");
    for (int row = 0; row < 6 && !sequence.empty(); ++row) {
        const auto& r = SendSequenceTable[row];
        if (sequence == std::string{char('0' + r[0]), char('0' + r[1]), char('0' + r[2])}) {
            SequenceIndex = row;
        }
    }
    ShowSequence();
    SetTrackEnabled(1, has("&M1L"));
    SetTrackEnabled(2, has("&M2L"));
    SetTrackEnabled(3, has("&M3L"));

    controls_.SetChecked(controls_["C_DLP"], has("&DLI"));
    controls_.SetChecked(controls_["C_SendError"], has("&SER"));
    controls_.SetChecked(controls_["C_Capital"], has("&CAP"));
    controls_.SetChecked(controls_["C_SendBCC"], has("&BCC"));

    for (std::size_t i = 0; i < DirectiveFields.size(); ++i) {
        Control& first = controls_[DirectiveFields[i][0]];
        Control& second = controls_[DirectiveFields[i][1]];
        DelimiterPair texts =
            SplitDelimiterValue(DirectiveValue(lines, range, DelimiterDirectives[i]));
        first.caption = std::move(texts.first);
        second.caption = std::move(texts.second);
        if (first.name.starts_with("E_DiG") || first.name.starts_with("E_DfG")) {
            // Global fields show only while they hold a delimiter.
            first.visible = !first.caption.empty();
            second.visible = !second.caption.empty();
        }
    }
    RecognisePreset();
    host_.SetSynced(false);
    return true;
}

} // namespace kardiv
