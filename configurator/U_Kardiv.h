// The configurator's main window without a toolkit: its controls and their states, the session
// with the reader in use, the timers' effects and every handler. A front end draws the controls,
// forwards the user's events to the handlers and drives the three timers.
#pragma once

#include "U_Info.h"
#include "U_Sobre.h"
#include "attributes.h"
#include "card_monitor.h"
#include "config_form.h"
#include "control.h"
#include "device_watch.h"
#include "lock_keys.h"
#include "notice.h"
#include "reader_ids.h"
#include "reader_session.h"
#include "script_text.h"
#include "window_services.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kardiv {

inline constexpr std::string_view ProgramVersion = "1.5";
inline constexpr std::string_view DisconnectedCaption = "       Leitor\r\nDesconectado";
// The reader buttons while a production line has the readers.
inline constexpr std::string_view LineRunningCaption = "Linha de produção\r\n   em andamento";
// The comparison box: the first line over the differences, one a line, or the text alone.
inline constexpr std::string_view ComparisonHeading = "O leitor difere da janela em:";
inline constexpr std::string_view NoDifferencesText = "O leitor tem as configurações da janela";
inline constexpr std::string_view ComparisonReaderSide = "no leitor";
inline constexpr std::string_view ComparisonWindowSide = "na janela";

// One row of the model table, keyed by the reader's USB product id.
struct ReaderModel {
    std::string_view ModelName;
    std::string_view ModelPicture;
    std::string_view KdvCaption;
    int KdvTop;
    int KdvHeight;
    bool KeyboardGroup;
    std::string_view SpecificationDocument; // empty: none
};

// The window's row for a product id: an unknown one gets the row named "KDV", the window's text
// for no known reader.
const ReaderModel& ModelForPid(std::uint16_t pid);

class TF_VRN418 : private ConfigHost {
public:
    explicit TF_VRN418(WindowServices& services);
    TF_VRN418(const TF_VRN418&) = delete;
    TF_VRN418& operator=(const TF_VRN418&) = delete;

    // The set-up the window's creation runs.
    void FormCreate();

    // The device watch the set-up starts: the readers of this vendor id, offered to
    // ReaderInserted and ReaderRemoved. Without a starter the set-up watches nothing.
    using WatchStarter = std::function<void(const T_Watch_Config&)>;
    void SetDeviceWatch(std::uint16_t readerVid, WatchStarter start);
    T_Watch_Config WatchConfig();

    ControlSet& Controls() { return controls_; }
    const ControlSet& Controls() const { return controls_; }
    ConfigForm& Config() { return config_; }
    CardMonitor& Monitor() { return monitor_; }
    TF_Info& F_Info() { return info_; }
    TF_Sobre& F_Sobre() { return about_; }

    // Session values.
    T_Attributes CurrentReader;
    int CurrentPort = 0; // 0 before any reader, -1 after a removal
    std::string ModelName = "KDV";
    std::string ModelPicture = "I_VRN418";
    bool Synced = false;
    int EnabledTrackCount = 0;
    bool TwoTrackHead = false;
    int IdleTicks = 0;
    std::uint16_t FirmwareRevision() const override { return CurrentReader.Revision; }

    void IdentifyModel();
    void SetSynced(bool on) override;

    // A read-back reply (what arrived of the 60 bytes) checked and put onto the window; false,
    // with the message shown, when it is short or its CRC does not match.
    bool ApplyReadBack(const std::uint8_t* reply, int count);
    // The same check without applying: the 60 bytes into buffer when they pass.
    bool CheckReadBack(const std::uint8_t* reply, int count, ConfigBuffer& buffer);

    // The reader session: the device watch's two events, and the port they open and close.
    bool ReaderInserted(const T_Attributes& attributes);
    bool ReaderRemoved(const T_Attributes& attributes);
    bool OpenReaderPort(int port);
    void FormDestroy();

    // A production line runs on this machine's readers (the line window): the window lets go of
    // the reader it held, takes none that arrives, and its reader buttons and entries are
    // disabled, the buttons saying why, until the line ends.
    void SetLineRunning(bool running);
    bool LineRunning() const { return lineRunning_; }

    // How the last exchange with the reader ended, as the window saw it (the session's own
    // outcome is kardiv::ExchangeOutcome).
    // Interrupted: a request to end the program (end_request.h) cut the knock short; the lock
    // keys were put back and the reader sent its close command.
    enum class ExchangeOutcome {
        None,
        NoPort,
        NoAnswer,
        Interrupted,
        Refused,
        NoAck,
        ShortReply,
        BadCrc,
        Done
    };
    ExchangeOutcome LastExchange = ExchangeOutcome::None;
    // The block last sent to the reader and the last complete reply read back (the exchange's
    // own buffer is reused for commands and stray input, so these are kept apart).
    const ConfigBuffer& LastBlockSent() const { return lastBlockSent_; }
    const ConfigBuffer& LastReply() const { return lastReply_; }

    // The exchange with the reader; the knock needs the keyboard's lock keys.
    void SetLockKeys(LockKeys keys) { session_.SetLockKeys(std::move(keys)); }
    void SB_ProgClick();
    void SB_ReadClick();
    void ReadBackReader();
    // The read button's exchange into a copy: the window's settings stay as they are. Nothing
    // when the exchange did not end well (LastExchange says how; its message was shown).
    std::optional<ConfigBuffer> ReadReaderCopy();
    void MI_MonitorClick();

    // The user's actions. A click on a control that is hidden or disabled does nothing, as in
    // the window; Click() finds the handler by name.
    bool Click(std::string_view controlName);
    // Whether a click on the control would reach it: it and its parents visible and enabled.
    bool Usable(std::string_view controlName) const;
    // The user's pick of an entry in a drop-down list, guarded as a click is.
    bool Pick(std::string_view controlName, int index);
    void E_DiG1Click(Control& field);
    void FormKeyDown(std::uint16_t key, ShiftState shift);
    void FormDropFiles(const std::vector<std::string>& files);
    void MI_LoadClick();
    void MI_SaveClick();
    // The folder of the script last opened or saved (UTF-8, as the dialogs gave it); empty
    // before any, when the dialogs open in the user's documents.
    const std::string& ScriptFolder() const { return scriptFolder_; }
    // False, with nothing applied, when the file cannot be read or fails the script's check
    // (the reason is shown).
    bool LoadScript(const std::string& path);
    void MI_InfoClick();
    void MI_ManualClick();
    void MI_EspcClick();
    void MI_SairClick();
    void MI_SobreClick();
    // Reads the reader into a copy and shows how it differs from the window's settings.
    void MI_CompararClick();
    void MI_LayoutClick();

    // A tick of a timer control, as the front end's clock gives it: the timer's handler runs
    // while the timer is enabled (a tick already queued when the model stopped it is dropped).
    // False, with nothing run, for a stopped timer or a name that is no timer.
    bool Tick(std::string_view timerName);
    // The timers' handlers.
    void TimerTimeOutTimer();
    void TimerProgTimer();
    void TimerSerialTimer();

    // The card monitor's window layout.
    void ResetMonitorLayout();
    void OpenMonitorLayout();
    void CloseMonitorLayout();

    const Control* FocusedControl() const { return focused_; }
    void SetFocus(const Control* control) { focused_ = control; }
    // True once after the card monitor took the keys: the front end moves its focus to the
    // window itself, off the delimiter field (or any control) that had it.
    bool TakeFocusRequest() { return std::exchange(focusRequested_, false); }

private:
    void WireHandlers();
    void RunExchange(const std::function<void()>& exchange);
    bool ShowKnockOutcome(const kardiv::ExchangeOutcome& outcome);
    void ShowProgramOutcome(const kardiv::ExchangeOutcome& outcome);
    bool ShowReadBackOutcome(const kardiv::ExchangeOutcome& outcome);
    void ToggleHidMonitor();
    void ToggleVcpMonitor();
    void OpenDocument(const std::string& path);
    void SetReaderControlsEnabled(bool enabled);
    // Holds the reader controls disabled, whatever enabled them, while a line runs.
    void ShowLineRunning();

    // ConfigHost
    void SetTwoTrackHead(bool on) override { TwoTrackHead = on; }
    // The window speaks Portuguese.
    void ShowNotice(const Notice& notice) override {
        services_.ShowMessage(NoticeText(notice, Language::Portuguese));
    }

    // The card monitor's view of the window.
    class MonitorView : public MonitorHost {
    public:
        explicit MonitorView(TF_VRN418& window) : w_(window) {}
        int IdleTicks() const override { return w_.IdleTicks; }
        void ResetIdleTicks() override { w_.IdleTicks = 0; }
        int EnabledTrackCount() const override { return w_.EnabledTrackCount; }
        int WindowWidth() const override;
        void SetWindowWidth(int width) override;
        void SetModelPictureLeft(int left) override;
        int TextWidth(std::string_view caption) const override;
        void FocusWindow() override {
            w_.focused_ = nullptr;
            w_.focusRequested_ = true;
        }

    private:
        TF_VRN418& w_;
    };

    WindowServices& services_;
    ControlSet controls_;
    ConfigForm config_;
    MonitorView monitorView_;
    CardMonitor monitor_;
    TF_Info info_;
    TF_Sobre about_;
    const Control* focused_ = nullptr;
    bool focusRequested_ = false;
    bool lineRunning_ = false;
    ReaderSession session_;
    ConfigBuffer lastBlockSent_{};
    ConfigBuffer lastReply_{};
    std::uint16_t readerVid_ = 0;
    WatchStarter startWatch_;
    std::string scriptFolder_;
};

} // namespace kardiv
