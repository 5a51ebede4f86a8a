#include "U_Kardiv.h"
#include "main_window_layout.h"

#include <algorithm>

namespace kardiv {
namespace {

const ReaderModel VRN418{
    VRN418Name, "I_VRN418", "Interface", 16, 64, false, ".\\..\\manuais\\Especificacao_VRN418.pdf"};
const ReaderModel VRK652{VRK652Name,
                         "I_VRK652",
                         "Interface KDV",
                         8,
                         56,
                         true,
                         ".\\..\\manuais\\Especificacao_VRK652Kdv.pdf"};
const ReaderModel NoModel{"KDV", "I_VRN418", "Interface", 16, 64, false, ""};

// What the card monitor locks while it is open.
constexpr std::array<std::string_view, 7> MonitorLocked = {
    "GB_Seq", "GB_KDV", "GB_KBD", "GB_Protocol", "GB_Delimiter", "SB_Prog", "SB_Read"};

// A control can be used only while it and every group and menu holding it are shown and enabled.
bool Usable(const ControlSet& controls, const Control& control) {
    for (const Control* c = &control; c != nullptr;
         c = c->parent.empty() ? nullptr : controls.Find(c->parent)) {
        if (!c->visible || !c->enabled) {
            return false;
        }
    }
    return true;
}

} // namespace

const ReaderModel& ModelForPid(std::uint16_t pid) {
    switch (pid) {
    case VRN418Pid:
        return VRN418;
    case VRK652Pid:
        return VRK652;
    default:
        return NoModel;
    }
}

TF_VRN418::TF_VRN418(WindowServices& services)
    : services_(services), config_((CreateMainWindowLayout(controls_), controls_), *this),
      monitorView_(*this), monitor_(monitorView_) {
    WireHandlers();
}

void TF_VRN418::WireHandlers() {
    for (std::string_view name : DelimiterFieldNames) {
        Control& field = controls_[name];
        field.handler = [this, &field] { E_DiG1Click(field); };
    }
    controls_["MI_Load"].handler = [this] { MI_LoadClick(); };
    controls_["MI_Save"].handler = [this] { MI_SaveClick(); };
    controls_["MI_Sair"].handler = [this] { MI_SairClick(); };
    controls_["MI_Linha"].handler = [this] { services_.ShowLineWindow(); };
    controls_["MI_Info"].handler = [this] { MI_InfoClick(); };
    controls_["MI_Manual"].handler = [this] { MI_ManualClick(); };
    controls_["MI_Espc"].handler = [this] { MI_EspcClick(); };
    controls_["MI_Sobre"].handler = [this] { MI_SobreClick(); };
    controls_["MI_Monitor"].handler = [this] { MI_MonitorClick(); };
    controls_["MI_Comparar"].handler = [this] { MI_CompararClick(); };
    controls_["MI_Layout"].handler = [this] { MI_LayoutClick(); };
    controls_["SB_Prog"].handler = [this] { SB_ProgClick(); };
    controls_["SB_Read"].handler = [this] { SB_ReadClick(); };
    controls_["TimerTimeOut"].handler = [this] { TimerTimeOutTimer(); };
    controls_["TimerProg"].handler = [this] { TimerProgTimer(); };
    controls_["TimerSerial"].handler = [this] { TimerSerialTimer(); };
}

void TF_VRN418::FormCreate() {
    CurrentReader = {};
    IdentifyModel();

    config_.SequenceIndex = 0;
    Synced = false;
    monitor_.Reset();
    config_.UserDelimiterMode = false;

    // The design checks the VCP interface; the program starts in HID.
    controls_.SetChecked(controls_["RB_KDV_HID"], true);

    if (startWatch_) {
        startWatch_(WatchConfig());
    }

    std::array<Control*, 5> lines{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = &controls_[MonitorLineNames[i]];
    }
    monitor_.SetLines(lines);
}

// ---- model and synchronisation

void TF_VRN418::SetReaderControlsEnabled(bool enabled) {
    for (std::string_view name :
         {"SB_Prog", "SB_Read", "MI_Info", "MI_Espc", "MI_Monitor", "MI_Comparar"}) {
        controls_[name].enabled = enabled;
    }
}

void TF_VRN418::ShowLineRunning() {
    if (!lineRunning_) {
        return;
    }
    SetReaderControlsEnabled(false);
    controls_["SB_Prog"].caption = LineRunningCaption;
    controls_["SB_Read"].caption = LineRunningCaption;
}

void TF_VRN418::IdentifyModel() {
    controls_["SB_Read"].caption = "         Le\r\nProgramação";
    SetReaderControlsEnabled(true);

    const ReaderModel& model = ModelForPid(CurrentReader.Pid);
    ModelName = model.ModelName;
    ModelPicture = model.ModelPicture;
    controls_[ModelPicture == "I_VRN418" ? "I_VRK652" : "I_VRN418"].visible = false;
    Control& kdv = controls_["GB_KDV"];
    kdv.caption = model.KdvCaption;
    kdv.top = model.KdvTop;
    kdv.height = model.KdvHeight;
    controls_["GB_KBD"].visible = model.KeyboardGroup;
    if (&model != &NoModel) {
        controls_["SB_Prog"].caption = "Programa\r\n   " + ModelName;
    } else {
        controls_["SB_Prog"].caption = DisconnectedCaption;
        controls_["SB_Read"].caption = DisconnectedCaption;
        SetReaderControlsEnabled(false);
    }
    SetSynced(false);
    controls_[ModelPicture].visible = true;
    ShowLineRunning();
}

void TF_VRN418::SetSynced(bool on) {
    Control& window = controls_[MainWindowName];
    Control& monitorItem = controls_["MI_Monitor"];
    window.caption = "Programador " + ModelName + " V" + std::string(ProgramVersion);
    Synced = on;
    monitorItem.caption = "Ativa Monitor";
    if (on) {
        window.caption += " Sincronizado";
        EnabledTrackCount = 0;
        for (int track = 1; track <= 3; ++track) {
            EnabledTrackCount += config_.IsTrackEnabled(track) ? 1 : 0;
        }
        monitorItem.caption =
            controls_["RB_KDV_HID"].checked ? "Ativa Monitor &HID" : "Ativa Monitor &VCP";
        return;
    }
    if (monitor_.HidMonitorOn || monitor_.VcpMonitorOn) {
        // A change while a monitor is open (a script dropped onto the window) closes it for good:
        // polling stops and the settings come back, so nothing stays locked behind a closed view.
        controls_["TimerSerial"].enabled = false;
        monitor_.HidMonitorOn = false;
        monitor_.VcpMonitorOn = false;
        CloseMonitorLayout();
        return;
    }
    ResetMonitorLayout();
}

bool TF_VRN418::ApplyReadBack(const std::uint8_t* reply, int count) {
    ConfigBuffer buffer;
    if (!CheckReadBack(reply, count, buffer)) {
        return false;
    }
    config_.ApplyConfigBlock(buffer);
    SetSynced(true);
    return true;
}

bool TF_VRN418::CheckReadBack(const std::uint8_t* reply, int count, ConfigBuffer& buffer) {
    if (count < static_cast<int>(ConfigBlockSize)) {
        ShowNotice({NoticeCode::ShortReadBack, {std::to_string(count)}});
        return false;
    }
    buffer.fill(0xFF);
    std::copy_n(reply, ConfigBlockSize, buffer.begin());
    if (!BlockCrcMatches(buffer)) {
        ShowNotice({NoticeCode::ReadBackCrc, {}});
        return false;
    }
    return true;
}

// ---- timers

bool TF_VRN418::Tick(std::string_view timerName) {
    Control* timer = controls_.Find(timerName);
    if (timer == nullptr || timer->kind != ControlKind::Timer || !timer->enabled ||
        !timer->handler) {
        return false;
    }
    timer->handler();
    return true;
}

void TF_VRN418::TimerTimeOutTimer() {
    ++IdleTicks;
}

void TF_VRN418::TimerProgTimer() {
    controls_["SB_Prog"].enabled = true;
    controls_["SB_Read"].enabled = true;
    controls_["TimerProg"].enabled = false;
    ShowLineRunning();
}

// ---- user actions

bool TF_VRN418::Usable(std::string_view controlName) const {
    const Control* control = controls_.Find(controlName);
    return control != nullptr && kardiv::Usable(controls_, *control);
}

bool TF_VRN418::Click(std::string_view controlName) {
    Control* control = controls_.Find(controlName);
    if (control == nullptr || !kardiv::Usable(controls_, *control)) {
        return false;
    }
    switch (control->kind) {
    case ControlKind::CheckBox:
        controls_.SetChecked(*control, !control->checked);
        return true;
    case ControlKind::RadioButton:
        controls_.SetChecked(*control, true);
        return true;
    case ControlKind::Edit:
        focused_ = control;
        [[fallthrough]];
    case ControlKind::SpeedButton:
    case ControlKind::MenuItem:
        if (control->handler) {
            control->handler();
        }
        return true;
    default:
        return false;
    }
}

bool TF_VRN418::Pick(std::string_view controlName, int index) {
    Control* control = controls_.Find(controlName);
    if (control == nullptr || control->kind != ControlKind::ComboBox ||
        !kardiv::Usable(controls_, *control) || index < 0 ||
        index >= static_cast<int>(control->items.size())) {
        return false;
    }
    control->itemIndex = index;
    if (control->handler) {
        control->handler();
    }
    return true;
}

void TF_VRN418::E_DiG1Click(Control& field) {
    if (!config_.UserDelimiterMode) {
        return;
    }
    config_.SetEnglishMode(false);
    controls_["TimerSerial"].enabled = false;
    controls_["L_Status"].caption.clear();
    Control& window = controls_[MainWindowName];
    window.height = NormalWindowHeight;
    window.width = NormalWindowWidth;
    controls_[ModelPicture].left = 464;
    if (!field.caption.empty()) {
        field.caption.clear();
        SetSynced(false);
    }
}

void TF_VRN418::FormKeyDown(std::uint16_t key, ShiftState shift) {
    if (monitor_.HidMonitorOn || monitor_.VcpMonitorOn) {
        monitor_.ShowKeystroke(key, shift);
        return;
    }
    config_.CaptureKey(key, shift, focused_);
}

// ---- card monitor layout

void TF_VRN418::ResetMonitorLayout() {
    controls_["L_Status"].caption.clear();
    Control& window = controls_[MainWindowName];
    window.height = NormalWindowHeight;
    window.width = NormalWindowWidth;
    controls_[ModelPicture].left = 456;
}

void TF_VRN418::OpenMonitorLayout() {
    Control& window = controls_[MainWindowName];
    window.height = MonitorWindowHeight;
    window.width = NormalWindowWidth;
    for (std::string_view line : MonitorLineNames) {
        controls_[line].caption = ".";
    }
    for (std::string_view name : MonitorLocked) {
        controls_[name].enabled = false;
    }
    // The comparison runs the read button's exchange, which would take the monitor's bytes.
    controls_["MI_Comparar"].enabled = false;
    controls_["TimerProg"].enabled = false;
}

void TF_VRN418::CloseMonitorLayout() {
    ResetMonitorLayout();
    for (std::string_view name : MonitorLocked) {
        controls_[name].enabled = true;
    }
    controls_["MI_Comparar"].enabled = &ModelForPid(CurrentReader.Pid) != &NoModel;
    controls_["TimerProg"].enabled = true;
    ShowLineRunning();
}

int TF_VRN418::MonitorView::WindowWidth() const {
    return w_.controls_[MainWindowName].width;
}

void TF_VRN418::MonitorView::SetWindowWidth(int width) {
    w_.controls_[MainWindowName].width = width;
}

void TF_VRN418::MonitorView::SetModelPictureLeft(int left) {
    w_.controls_[w_.ModelPicture].left = left;
}

int TF_VRN418::MonitorView::TextWidth(std::string_view caption) const {
    return w_.services_.TextWidth(caption);
}

} // namespace kardiv
