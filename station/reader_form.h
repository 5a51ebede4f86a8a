// One reader's settings without a window, for its model and firmware: scripts load into them,
// blocks are built from them (the firmware gates included) and read-backs replace them. What the
// engine would show in a message box is kept, in English, for the caller to print or record.
#pragma once

#include "config_block_codec.h"
#include "notice.h"
#include "reader_settings.h"
#include "script_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

class ReaderForm final {
public:
    ReaderForm(std::uint16_t pid, std::uint16_t firmwareRevision);

    // As the window's set-up leaves them, until a script or a read-back changes them.
    const ReaderSettings& Settings() const { return settings_; }
    std::uint16_t Pid() const { return pid_; }
    std::uint16_t FirmwareRevision() const { return revision_; }

    // False, with the reason among the messages and nothing applied, when the lines fail the
    // script's check.
    bool LoadScript(const ScriptLines& lines);
    // The block the settings give on this reader; nothing when a firmware gate refuses it.
    std::optional<ConfigBuffer> BuildBlock();
    // A reply whose length and CRC were checked, read into the settings.
    void ApplyReply(const ConfigBuffer& reply);

    // What the engine showed since the last call, in English, each text once (building the
    // block twice shows the same warning twice).
    std::vector<std::string> TakeMessages();

private:
    void ShowNotice(const Notice& notice);

    std::uint16_t pid_;
    std::uint16_t revision_;
    ReaderSettings settings_ = StartSettings();
    std::vector<std::string> messages_;
};

// The messages as one line: "a; b".
std::string JoinedMessages(const std::vector<std::string>& messages);

} // namespace kardiv
