#include "script_block.h"

#include "config_form.h"
#include "control.h"
#include "main_window_layout.h"
#include "script_file.h"

namespace kardiv {
namespace {

// The window's side of the settings, reduced to what building a block asks of it.
class ScriptHost final : public ConfigHost {
public:
    explicit ScriptHost(std::uint16_t revision) : revision_(revision) {}
    std::uint16_t FirmwareRevision() const override { return revision_; }
    void SetSynced(bool) override {}
    void SetTwoTrackHead(bool) override {}
    // In the window's words, as the simulator has always reported them.
    void ShowNotice(const Notice& notice) override {
        if (!message.empty()) {
            message += "; ";
        }
        message += NoticeText(notice, Language::Portuguese);
    }

    std::string message;

private:
    std::uint16_t revision_;
};

} // namespace

ScriptBlock LoadScriptBlock(const std::string& path, std::uint16_t firmwareRevision) {
    const ScriptFileRead read = ReadScriptFile(path);
    if (!read.lines) {
        return {std::nullopt, path + ": " + NoticeText(read.error, Language::Portuguese)};
    }
    ControlSet controls;
    CreateMainWindowLayout(controls);
    ScriptHost host(firmwareRevision);
    ConfigForm form(controls, host);
    if (!form.ApplyScript(*read.lines)) {
        return {std::nullopt, path + ": " + host.message};
    }
    const auto block = form.BuildConfigBlock();
    return {block, block ? std::string() : path + ": " + host.message};
}

} // namespace kardiv
