#include "config_form.h"

#include "settings_rules.h"

#include <array>

namespace kardiv {
namespace {

constexpr std::array<std::string_view, 3> TrackBoxes = {"C_Ta", "C_Tb", "C_Tc"};
constexpr std::array<std::string_view, 3> TrackLabels = {"L_Ta", "L_Tb", "L_Tc"};
constexpr std::array<std::string_view, 3> SecondStartFields = {"E_DiT12", "E_DiT22", "E_DiT32"};
constexpr std::array<std::string_view, 4> GlobalFields = {"E_DiG1", "E_DiG2", "E_DfG1", "E_DfG2"};

struct SentinelLook {
    std::array<std::string_view, 3> captions;
    std::array<int, 3> lefts;
};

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

ConfigForm::ConfigForm(ControlSet& controls, ConfigHost& host) : controls_(controls), host_(host) {
    WireHandlers();
}

void ConfigForm::WireHandlers() {
    for (std::size_t i = 0; i < TrackBoxes.size(); ++i) {
        Control& box = controls_[TrackBoxes[i]];
        Control& label = controls_[TrackLabels[i]];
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

ReaderSettings ConfigForm::Settings() const {
    ReaderSettings s;
    s.readerHid = ReaderHid();
    s.keyboardHid = controls_["RB_KBD_HID"].checked;
    s.english = EnglishMode();
    s.mac = MacMode();
    s.sequenceRow = static_cast<std::uint8_t>(SequenceIndex & SequenceIndexMask);
    for (int track = 1; track <= 3; ++track) {
        s.trackEnabled[track - 1] = IsTrackEnabled(track);
    }
    s.standardDelimiters = controls_["C_DLP"].checked;
    s.sentinels = sentinels_;
    s.sendError = controls_["C_SendError"].checked;
    s.forceCapitals = controls_["C_Capital"].checked;
    s.sendBcc = controls_["C_SendBCC"].checked;
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        s.delimiters[g] = {controls_[DelimiterGroups[g].firstField].caption,
                           controls_[DelimiterGroups[g].secondField].caption};
    }
    return s;
}

void ConfigForm::Show(const ReaderSettings& s) {
    // Writing the two interface buttons directly keeps the interface rule from running again:
    // whoever changes the interface has run it.
    controls_["RB_KDV_HID"].checked = s.readerHid;
    controls_["RB_KDV_VCP"].checked = !s.readerHid;
    controls_.SetChecked(controls_[s.keyboardHid ? "RB_KBD_HID" : "RB_KBD_VCP"], true);
    SetEnglishMode(s.english);
    SetMacMode(s.mac);
    SequenceIndex = s.sequenceRow;
    ShowSequence();
    for (int track = 1; track <= 3; ++track) {
        SetTrackEnabled(track, s.trackEnabled[track - 1]);
    }
    // Likewise the switch: the sentinel cycle has already had its say.
    controls_["C_DLP"].checked = s.standardDelimiters;
    ShowSentinels(s.sentinels);
    controls_.SetChecked(controls_["C_SendError"], s.sendError);
    controls_.SetChecked(controls_["C_Capital"], s.forceCapitals);
    controls_.SetChecked(controls_["C_SendBCC"], s.sendBcc);
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        controls_[DelimiterGroups[g].firstField].caption = s.delimiters[g].first;
        controls_[DelimiterGroups[g].secondField].caption = s.delimiters[g].second;
    }
}

bool ConfigForm::ReaderHid() const {
    return controls_["RB_KDV_HID"].checked;
}

// ---- send order and tracks

bool ConfigForm::IsTrackEnabled(int track) const {
    const auto& row = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (std::size_t place = 0; place < row.size(); ++place) {
        if (row[place] == track) {
            return controls_[TrackBoxes[place]].checked;
        }
    }
    return false;
}

void ConfigForm::SetTrackEnabled(int track, bool on) {
    const auto& row = SendSequenceTable[SequenceIndex & SequenceIndexMask];
    for (std::size_t place = 0; place < row.size(); ++place) {
        if (row[place] == track) {
            controls_.SetChecked(controls_[TrackBoxes[place]], on);
        }
    }
}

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
    ReaderSettings s = Settings();
    SwapSequence(s);
    Show(s);
    host_.SetSynced(false);
}

// ---- sentinels

void ConfigForm::SentinelCycle() {
    ReaderSettings s = Settings();
    kardiv::SentinelCycle(s, host_.FirmwareRevision());
    Show(s);
}

void ConfigForm::ShowSentinels(SentinelMode mode) {
    sentinels_ = mode;
    const SentinelLook& look = LookOf(mode);
    const std::array<std::string_view, 3> labels = {"L_DT1", "L_DT2", "L_DT3"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        controls_[labels[i]].caption = look.captions[i];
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

void ConfigForm::ClearDelimiters() {
    ReaderSettings s = Settings();
    kardiv::ClearDelimiters(s);
    Show(s);
}

// ---- interface rule and presets

void ConfigForm::InterfaceRule() {
    const bool hid = ReaderHid();
    ReaderSettings s = Settings();
    InterfaceChanged(s, host_.FirmwareRevision());
    Show(s);
    Control& capital = controls_["C_Capital"];
    Control& bcc = controls_["C_SendBCC"];
    (hid ? capital : bcc).enabled = true;
    (hid ? bcc : capital).enabled = false;
    controls_["MI_Ingles"].enabled = hid;
    controls_["MI_MAC"].enabled = hid;
    for (std::string_view field : SecondStartFields) {
        controls_[field].visible = hid;
    }
    FillPresetList(hid, 0);
    ShowPreset(SelectedText(controls_["CB_Deli"]));
    host_.SetSynced(false);
}

void ConfigForm::ShowInterface(bool hid) {
    if (ReaderHid() != hid) {
        controls_.SetChecked(controls_[hid ? "RB_KDV_HID" : "RB_KDV_VCP"], true);
    }
}

void ConfigForm::FillPresetList(bool hid, int index) {
    Control& combo = controls_["CB_Deli"];
    combo.items.clear();
    for (std::string_view name : PresetNames(hid)) {
        combo.items.emplace_back(name);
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
    const std::string preset = SelectedText(controls_["CB_Deli"]);
    ReaderSettings s = Settings();
    kardiv::ApplyPreset(s, preset, host_.FirmwareRevision());
    Show(s);
    ShowPreset(preset);
    host_.SetSynced(false);
}

void ConfigForm::ShowPreset(std::string_view preset) {
    UserDelimiterMode = preset == "Usuário";
    SetGlobalFieldsVisible(UserDelimiterMode);
    if (UserDelimiterMode) {
        controls_["C_DLP"].enabled = true;
    } else if (preset == "Enter" || preset == "^A..^B Enter") {
        // These presets are the standard delimiters plus their own; the switch stays on.
        controls_["C_DLP"].enabled = false;
    }
}

void ConfigForm::RecognisePreset() {
    const ReaderSettings s = Settings();
    FillPresetList(s.readerHid, RecognisedPreset(s));
    if (s.readerHid) {
        UserDelimiterMode = true;
    }
}

// ---- key capture

bool ConfigForm::CapturesKeys() const {
    const Control* vcp = controls_.Find("RB_KDV_VCP");
    return UserDelimiterMode && vcp != nullptr && !vcp->checked;
}

void ConfigForm::CaptureKey(std::uint16_t key, ShiftState shift, const Control* focused) {
    if (!CapturesKeys()) {
        return;
    }
    const auto text = AbntKeyTable(KeyColumn::Capture, key, shift, controls_["C_DLP"].checked);
    if (!text) {
        return;
    }
    for (std::string_view name : DelimiterFieldNames) {
        Control& field = controls_[name];
        if (&field == focused) {
            field.caption = *text;
        }
    }
}

} // namespace kardiv
