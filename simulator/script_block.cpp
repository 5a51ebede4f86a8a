#include "script_block.h"

#include "reader_settings.h"
#include "script_file.h"
#include "settings_block.h"
#include "settings_script.h"

namespace kardiv {
namespace {

// In the window's words, as the simulator has always reported them.
std::string Joined(const std::vector<Notice>& notices) {
    std::string text;
    for (const Notice& notice : notices) {
        text += (text.empty() ? "" : "; ") + NoticeText(notice, Language::Portuguese);
    }
    return text;
}

} // namespace

ScriptBlock LoadScriptBlock(const std::string& path, std::uint16_t firmwareRevision) {
    const ScriptFileRead read = ReadScriptFile(path);
    if (!read.lines) {
        return {std::nullopt, path + ": " + NoticeText(read.error, Language::Portuguese)};
    }
    // The settings of a window that has not been set up: what a script leaves alone stays as
    // designed.
    ReaderSettings settings = DesignedSettings();
    Notice refusal;
    if (!ApplyScript(settings, *read.lines, firmwareRevision, refusal)) {
        return {std::nullopt, path + ": " + Joined({refusal})};
    }
    const BlockBuild built = BuildConfigBlock(settings, firmwareRevision);
    return {built.image, built.image ? std::string() : path + ": " + Joined(built.notices)};
}

} // namespace kardiv
