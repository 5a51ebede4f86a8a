/*
 * Keeps the window's settings consistent while the user clicks, picks presets or presses keys. The
 * controls themselves are the store: the sentinel mode is the caption of L_DT1, and the English
 * and Mac modes are the visibility of I_EUA and I_MAC, so changing these for looks alone changes
 * the settings. WireHandlers routes clicks to the rules. InterfaceRule resets the delimiters,
 * refills the preset list and ends in ApplyPreset, which rewrites the fields and sets
 * UserDelimiterMode; that flag in turn decides whether CaptureKey accepts a key.
 */
#include "config_form.h"

#include <array>

namespace kardiv {
namespace {

// Indexed by place in the send order, not by track number: SendSequenceTable tells which track a
// box stands for at the moment.
constexpr std::array<std::string_view, 3> TrackBoxes = {"C_Ta", "C_Tb", "C_Tc"};
constexpr std::array<std::string_view, 3> TrackLabels = {"L_Ta", "L_Tb", "L_Tc"};
constexpr std::array<std::string_view, 3> SecondStartFields = {"E_DiT12", "E_DiT22", "E_DiT32"};
constexpr std::array<std::string_view, 4> GlobalFields = {"E_DiG1", "E_DiG2", "E_DfG1", "E_DfG2"};

struct SentinelLook {
    std::array<std::string_view, 3> captions;
    std::array<int, 3> lefts;
};

// The captions for track 1 must differ between the modes, because CurrentSentinelMode and
// SentinelCycle recognise the mode by them alone.
const SentinelLook& LookOf(SentinelMode mode) {
    static const SentinelLook off{{"[trilha 1]", "[trilha 2]", "[trilha 3]"}, {106, 106, 106}};
    static const SentinelLook question{{"%[trilha 1]?", ";[trilha 2]?", ";[trilha 3]?"},
                                       {92, 102, 102}};
    static const SentinelLook colon{{"%[trilha 1]:", "Ç[trilha 2]:", "Ç[trilha 3]:"}, {92, 98, 98}};
    switch (mode) {
    case SentinelMode::QuestionMark:
        return question;
    case SentinelMode::Colon:
        return colon;
    case SentinelMode::Off:
        break;
    }
    return off;
}

} // namespace

std::string_view TrackOneCaption(SentinelMode mode) {
    return LookOf(mode).captions[0];
}

// The form keeps references to both arguments and its handlers hold this, so controls and host
// must outlive the form, and the form must stay in place as long as a handler can run.
ConfigForm::ConfigForm(ControlSet& controls, ConfigHost& host) : controls_(controls), host_(host) {
    WireHandlers();
}

void ConfigForm::WireHandlers() {
    for (std::size_t i = 0; i < TrackBoxes.size(); ++i) {
        Control& box = controls_[TrackBoxes[i]];
        Control& label = controls_[TrackLabels[i]];
        // The captures refer to the controls themselves, so these must keep their addresses after
        // wiring.
        box.handler = [this, &label, &box] { TrackChanged(label, box); };
    }
    controls_["C_DLP"].handler = [this] { C_DLPClick(); };
    for (std::string_view name : {"C_SendError", "C_SendBCC", "C_Capital", "RB_KBD_HID"}) {
        controls_[name].handler = [this] { host_.SetSynced(false); };
    }
    controls_["RB_KDV_HID"].handler = [this] { InterfaceRule(); };
    controls_["SB_Swap"].handler = [this] { SB_SwapClick(); };
    controls_["MI_Ingles"].handler = [this] { MI_InglesClick(); };
    controls_["MI_MAC"].handler = [this] { MI_MACClick(); };
    controls_["CB_Deli"].handler = [this] { CB_DeliChange(); };
}

bool ConfigForm::ReaderHid() const {
    return controls_["RB_KDV_HID"].checked;
}

// ---- send order and tracks

bool ConfigForm::IsTrackEnabled(int track) const {
    // The mask keeps the row inside the table. With index 1 the row is 2, 3, 1, so track 1 is in
    // the third place and C_Tc answers for it.
    const auto& row = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (std::size_t place = 0; place < row.size(); ++place) {
        if (row[place] == track) {
            return controls_[TrackBoxes[place]].checked;
        }
    }
    return false;
}

// Works through the current SequenceIndex, so a new index has to be set before the tracks are.
// Under rows 6 and 7 no real track number matches and no box changes.
void ConfigForm::SetTrackEnabled(int track, bool on) {
    const auto& row = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (std::size_t place = 0; place < row.size(); ++place) {
        if (row[place] == track) {
            controls_.SetChecked(controls_[TrackBoxes[place]], on);
        }
    }
}

// Has to be called after SequenceIndex changes, since the labels do not follow it on their own.
// Under rows 6 and 7 they read "T0".
void ConfigForm::ShowSequence() {
    const auto& row = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (std::size_t place = 0; place < row.size(); ++place) {
        controls_[TrackLabels[place]].caption = "T" + std::to_string(row[place]);
    }
}

void ConfigForm::TrackChanged(Control& label, const Control& box) {
    label.font.bold = box.checked;
    label.font.strikeOut = !box.checked;
    label.font.color = box.checked ? Black : Red;
    host_.SetSynced(false);
}

void ConfigForm::SB_SwapClick() {
    // Boxes belong to places, so after a swap an unchecked one would switch off a different track;
    // checking all three first avoids that.
    for (std::string_view box : TrackBoxes) {
        controls_.SetChecked(controls_[box], true);
    }
    // A read-back can leave one of the two unused rows selected; the next press starts over.
    SequenceIndex = SequenceIndex + 1 >= 6 ? 0 : SequenceIndex + 1;
    ShowSequence();
    host_.SetSynced(false);
}

// ---- sentinels

SentinelMode ConfigForm::CurrentSentinelMode() const {
    const std::string& caption = controls_["L_DT1"].caption;
    if (caption == TrackOneCaption(SentinelMode::QuestionMark)) {
        return SentinelMode::QuestionMark;
    }
    if (caption == TrackOneCaption(SentinelMode::Colon)) {
        return SentinelMode::Colon;
    }
    // A caption that is neither of the two sentinel ones counts as Off.
    return SentinelMode::Off;
}

void ConfigForm::SentinelCycle() {
    // A reference, not a copy: it shows the caption as GoToSentinelMode leaves it. That is why the
    // first step returns at once; otherwise the new "?" caption would match below and go straight
    // on to the colon.
    const std::string& caption = controls_["L_DT1"].caption;
    if (caption == TrackOneCaption(SentinelMode::Off)) {
        GoToSentinelMode(SentinelMode::QuestionMark);
        return;
    }
    // The colon mode is skipped in English mode, below EnglishMacColonRevision and in VCP. Once
    // this has gone to Off, neither comparison below matches the live caption, so no second step
    // follows.
    if (EnglishMode() || host_.FirmwareRevision() < EnglishMacColonRevision ||
        controls_["RB_KDV_VCP"].checked) {
        GoToSentinelMode(SentinelMode::Off);
    }
    if (caption == TrackOneCaption(SentinelMode::QuestionMark)) {
        GoToSentinelMode(SentinelMode::Colon);
    } else if (caption == TrackOneCaption(SentinelMode::Colon)) {
        GoToSentinelMode(SentinelMode::Off);
    }
}

void ConfigForm::GoToSentinelMode(SentinelMode mode) {
    // The check mark goes first: a click handler it re-enters still sees the old caption and
    // takes the same step, so re-entry changes nothing.
    controls_.SetChecked(controls_["C_DLP"], mode != SentinelMode::Off);
    const SentinelLook& look = LookOf(mode);
    const std::array<std::string_view, 3> labels = {"L_DT1", "L_DT2", "L_DT3"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        controls_[labels[i]].caption = look.captions[i];
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        controls_[labels[i]].left = look.lefts[i];
    }
}

void ConfigForm::C_DLPClick() {
    SentinelCycle();
    host_.SetSynced(false);
}

// ---- English and Mac mode

bool ConfigForm::EnglishMode() const {
    return controls_["I_EUA"].visible;
}
bool ConfigForm::MacMode() const {
    return controls_["I_MAC"].visible;
}

// Picture and menu mark change together; the picture is the one EnglishMode reads back, the mark
// merely mirrors it.
void ConfigForm::SetEnglishMode(bool on) {
    controls_["I_EUA"].visible = on;
    controls_["MI_Ingles"].checked = on;
}

void ConfigForm::SetMacMode(bool on) {
    controls_["I_MAC"].visible = on;
    controls_["MI_MAC"].checked = on;
}

void ConfigForm::MI_InglesClick() {
    SetEnglishMode(!EnglishMode());
}
void ConfigForm::MI_MACClick() {
    SetMacMode(!MacMode());
}

// Both modes go off along with the texts, so a new interface or preset starts without them.
void ConfigForm::ClearDelimiters() {
    for (std::string_view field : DelimiterFieldNames) {
        controls_[field].caption.clear();
    }
    SetEnglishMode(false);
    SetMacMode(false);
}

// ---- interface rule and presets

void ConfigForm::InterfaceRule() {
    ClearDelimiters();
    // Runs after ClearDelimiters, so English mode is already off here. With RB_KDV_VCP checked, a
    // sentinel mode steps to Off, because SentinelCycle refuses the colon there.
    if (controls_["C_DLP"].checked) {
        SentinelCycle();
    }
    const bool hid = ReaderHid();
    Control& capital = controls_["C_Capital"];
    Control& bcc = controls_["C_SendBCC"];
    // HID locks C_SendBCC and VCP locks C_Capital. The locked box is also unchecked, so a setting
    // the user can no longer reach does not stay on.
    Control& lockedOut = hid ? bcc : capital;
    (hid ? capital : bcc).enabled = true;
    controls_.SetChecked(lockedOut, false);
    lockedOut.enabled = false;
    controls_["MI_Ingles"].enabled = hid;
    controls_["MI_MAC"].enabled = hid;
    for (std::string_view field : SecondStartFields) {
        controls_[field].visible = hid;
    }
    // The list has to be in place before ApplyPreset, which goes by the text of the selected item.
    // Index 0 is "Usuário" in HID and "_" in VCP; the latter matches no branch and leaves the
    // fields cleared.
    FillPresetList(hid, 0);
    ApplyPreset();
}

// ApplyPreset compares these texts and RecognisePreset uses their positions, so a change of
// wording or order has to be carried into both.
void ConfigForm::FillPresetList(bool hid, int index) {
    Control& combo = controls_["CB_Deli"];
    if (hid) {
        combo.items = {"Usuário", "Enter", "^A..^B Enter"};
    } else {
        combo.items = {"_", "CR", "CR LF", "STX..ETX"};
    }
    combo.itemIndex = index;
}

void ConfigForm::SetGlobalFieldsVisible(bool visible) {
    for (std::string_view field : GlobalFields) {
        controls_[field].visible = visible;
    }
}

void ConfigForm::CB_DeliChange() {
    ApplyPreset();
}

void ConfigForm::ApplyPreset() {
    // Of the branches below only "Usuário" turns this back on, so key presses cannot overwrite the
    // fields of a ready-made preset.
    UserDelimiterMode = false;
    ClearDelimiters();
    SetGlobalFieldsVisible(false);
    const std::string preset = SelectedText(controls_["CB_Deli"]);
    auto fill = [this](std::initializer_list<std::string_view> fields, std::string_view text) {
        for (std::string_view field : fields) {
            controls_[field].caption = text;
        }
    };
    auto lockStandardDelimiters = [this] {
        Control& dlp = controls_["C_DLP"];
        // The sentinel captions are not set here; they move through C_DLP's handler when setting
        // the mark runs it.
        controls_.SetChecked(dlp, true);
        dlp.enabled = false;
    };
    if (preset == "Usuário") {
        UserDelimiterMode = true;
        controls_["C_DLP"].enabled = true;
        SetGlobalFieldsVisible(true);
    } else if (preset == "Enter") {
        fill({"E_DfT11", "E_DfT21", "E_DfT31"}, "ENTER");
        lockStandardDelimiters();
    } else if (preset == "^A..^B Enter") {
        // Tracks 2 and 3 end in ^B and then ENTER, so ENTER goes into their second end field;
        // track 1 has no ^B and takes ENTER in its first.
        fill({"E_DiT21", "E_DiT31"}, "^A");
        fill({"E_DfT21", "E_DfT31"}, "^B");
        fill({"E_DfT11", "E_DfT22", "E_DfT32"}, "ENTER");
        lockStandardDelimiters();
    } else if (preset == "CR" || preset == "CR LF") {
        fill({"E_DfT11", "E_DfT21", "E_DfT31"}, "CR");
        if (preset == "CR LF") {
            fill({"E_DfT12", "E_DfT22", "E_DfT32"}, "LF");
        }
    } else if (preset == "STX..ETX") {
        fill({"E_DiT11", "E_DiT21", "E_DiT31"}, "STX");
        fill({"E_DfT11", "E_DfT21", "E_DfT31"}, "ETX");
    }
    host_.SetSynced(false);
}

// Finds the list entry that fits the texts already in the fields and selects it by index alone.
// Calling ApplyPreset here would clear those texts.
void ConfigForm::RecognisePreset() {
    // HID texts are not compared with the presets: the entry becomes "Usuário" at index 0, and the
    // fields are open to key capture.
    if (ReaderHid()) {
        FillPresetList(true, 0);
        UserDelimiterMode = true;
        return;
    }
    FillPresetList(false, 0);
    auto all = [this](std::initializer_list<std::string_view> fields, std::string_view text) {
        for (std::string_view field : fields) {
            if (controls_[field].caption != text) {
                return false;
            }
        }
        return true;
    };
    // No VCP preset fills these fields, so a text in one of them leaves index 0 selected.
    if (!all({"E_DiG1", "E_DiG2", "E_DfG1", "E_DfG2", "E_DiT12", "E_DiT22", "E_DiT32"}, "")) {
        return;
    }
    // All three tracks must agree. With the start fields cleared, CR in each first end field and
    // LF in each second one give index 2; a single differing field leaves index 0.
    const bool crEnds = all({"E_DfT11", "E_DfT21", "E_DfT31"}, "CR");
    const bool noSecondEnds = all({"E_DfT12", "E_DfT22", "E_DfT32"}, "");
    if (all({"E_DiT11", "E_DiT21", "E_DiT31"}, "")) {
        if (noSecondEnds && crEnds) {
            controls_["CB_Deli"].itemIndex = 1;
            return;
        }
        if (all({"E_DfT12", "E_DfT22", "E_DfT32"}, "LF") && crEnds) {
            controls_["CB_Deli"].itemIndex = 2;
            return;
        }
    }
    if (all({"E_DiT11", "E_DiT21", "E_DiT31"}, "STX") && noSecondEnds &&
        all({"E_DfT11", "E_DfT21", "E_DfT31"}, "ETX")) {
        controls_["CB_Deli"].itemIndex = 3;
    }
}

// ---- key capture

bool ConfigForm::CapturesKeys() const {
    // Looked up with Find, so that a control set without this button captures nothing.
    const Control* vcp = controls_.Find("RB_KDV_VCP");
    return UserDelimiterMode && vcp != nullptr && !vcp->checked;
}

void ConfigForm::CaptureKey(std::uint16_t key, ShiftState shift, const Control* focused) {
    if (!CapturesKeys()) {
        return;
    }
    const auto text = AbntKeyTable(KeyColumn::Capture, key, shift, controls_["C_DLP"].checked);
    // A refused key leaves the field's text as it was.
    if (!text) {
        return;
    }
    for (std::string_view name : DelimiterFieldNames) {
        Control& field = controls_[name];
        // Matched by address, so focused must point into this form's own ControlSet; null or a
        // control that is no delimiter field changes nothing.
        if (&field == focused) {
            // Replaces the whole text instead of adding to it, so a field holds the result of one
            // key press.
            field.caption = *text;
        }
    }
}

} // namespace kardiv
