// The window's settings without a window: the main window's controls and the engine's form over
// them, for one reader's model and firmware. Scripts load into it, blocks are built from it (the
// firmware gates included) and read-backs are applied to it. What the engine would show in a
// message box is kept, in English, for the caller to print or record.
#pragma once

#include "config_form.h"
#include "control.h"
#include "script_text.h"
#include "settings_json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kardiv {

class ReaderForm final : private ConfigHost {
public:
    ReaderForm(std::uint16_t pid, std::uint16_t firmwareRevision);
    ReaderForm(const ReaderForm&) = delete;
    ReaderForm& operator=(const ReaderForm&) = delete;

    ControlSet& Controls() { return layout_.controls; }
    ConfigForm& Config() { return form_; }
    std::uint16_t Pid() const { return pid_; }
    std::uint16_t FirmwareRevision() const override { return revision_; }
    FormFlags Flags() const { return flags_; }

    // False, with the reason among the messages and nothing applied, when the lines fail the
    // script's check.
    bool LoadScript(const ScriptLines& lines);
    // The block the settings give on this reader; nothing when a firmware gate refuses it.
    std::optional<ConfigBuffer> BuildBlock() { return form_.BuildConfigBlock(); }
    // A reply whose length and CRC were checked, put into the settings.
    void ApplyReply(const ConfigBuffer& reply);

    // What the engine showed since the last call, in English, each text once (building the
    // block twice shows the same warning twice).
    std::vector<std::string> TakeMessages();

private:
    struct Layout {
        Layout();
        ControlSet controls;
    };

    void SetSynced(bool on) override { flags_.synced = on; }
    void SetTwoTrackHead(bool on) override { flags_.twoTrackHead = on; }
    void ShowNotice(const Notice& notice) override;

    std::uint16_t pid_;
    std::uint16_t revision_;
    Layout layout_;
    ConfigForm form_;
    FormFlags flags_;
    std::vector<std::string> messages_;
};

// The messages as one line: "a; b".
std::string JoinedMessages(const std::vector<std::string>& messages);

} // namespace kardiv
