// The binding between the main window's controls and a reader's settings: the settings read from
// the controls and shown in them, the handlers that run the settings' rules on the user's actions
// (send order and tracks, the three-state sentinels, the interface rule, English and Mac mode, the
// delimiter presets), key capture, and blocks and scripts going through the settings.
#pragma once

#include "abnt_key_table.h"
#include "config_block_codec.h"
#include "control.h"
#include "notice.h"
#include "reader_settings.h"
#include "script_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// What the configuration needs of the window around it.
class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    virtual std::uint16_t FirmwareRevision() const = 0;
    virtual void SetSynced(bool on) = 0;
    virtual void SetTwoTrackHead(bool on) = 0;
    virtual void ShowNotice(const Notice& notice) = 0;
};

// The sixteen delimiter fields in the order a captured key looks for the focused one.
inline constexpr std::array<std::string_view, 16> DelimiterFieldNames = {
    "E_DiG1",  "E_DiG2",  "E_DfG1",  "E_DfG2",  "E_DiT11", "E_DiT12", "E_DfT11", "E_DfT12",
    "E_DiT21", "E_DiT22", "E_DfT21", "E_DfT22", "E_DiT31", "E_DiT32", "E_DfT31", "E_DfT32"};

class ConfigForm {
public:
    // Binds to the main window's controls (as its layout table makes them) and wires their
    // handlers.
    ConfigForm(ControlSet& controls, ConfigHost& host);
    ConfigForm(const ConfigForm&) = delete;
    ConfigForm& operator=(const ConfigForm&) = delete;

    int SequenceIndex = 0;
    bool UserDelimiterMode = false;

    bool IsTrackEnabled(int track) const;
    void SetTrackEnabled(int track, bool on);
    void ShowSequence();

    SentinelMode CurrentSentinelMode() const { return sentinels_; }
    void SentinelCycle();

    bool EnglishMode() const;
    bool MacMode() const;
    void SetEnglishMode(bool on);
    void SetMacMode(bool on);
    void ClearDelimiters();

    void InterfaceRule();
    void FillPresetList(bool hid, int index);
    void ApplyPreset();
    void RecognisePreset();

    // True while a key pressed in a delimiter field becomes its text: user delimiters, USB HID.
    bool CapturesKeys() const;
    void CaptureKey(std::uint16_t key, ShiftState shift, const Control* focused);

    // The 60-byte image of the settings, or nothing when a firmware gate refuses them (the
    // refusal and the no-track warning are shown through the host).
    std::optional<ConfigBuffer> BuildConfigBlock();
    // A returned image (length and CRC already checked) put back into the settings.
    void ApplyConfigBlock(const ConfigBuffer& buffer);

    // The settings the controls show, and the settings put into them (the window's own state,
    // what is enabled or listed, stays as the rules left it).
    ReaderSettings Settings() const;
    void Show(const ReaderSettings& settings);
    // Applies validated script lines; false (with the message shown) when they do not validate.
    bool ApplyScript(const ScriptLines& lines);
    // The window's side of loading settings (a script's, a settings file's): shown, the global
    // fields shown while they hold a delimiter, the preset recognised, no longer in sync.
    void ShowLoaded(const ReaderSettings& settings);
    // The window's side of the interface rule when settings set the reader's interface; nothing
    // when it already is the one shown.
    void ShowInterface(bool hid);

    // Handlers of the window's controls, reachable for a front end's own events.
    void SB_SwapClick();
    void MI_InglesClick();
    void MI_MACClick();
    void CB_DeliChange();

private:
    void WireHandlers();
    void TrackChanged(Control& label, const Control& box);
    void C_DLPClick();
    void ShowSentinels(SentinelMode mode);
    void ShowPreset(std::string_view preset);
    void SetGlobalFieldsVisible(bool visible);
    bool ReaderHid() const;

    ControlSet& controls_;
    ConfigHost& host_;
    SentinelMode sentinels_ = SentinelMode::Off;
};

} // namespace kardiv
