#include "script_block.h"

#include "reader_settings.h"
#include "script_file.h"
#include "settings_block.h"
#include "settings_script.h"

namespace kardiv {
namespace {

std::string Joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        text += (text.empty() ? "" : "; ") + message;
    }
    return text;
}

} // namespace

ScriptBlock LoadScriptBlock(const std::string& path, std::uint16_t firmwareRevision) {
    const ScriptFileRead read = ReadScriptFile(path);
    if (!read.lines) {
        return {std::nullopt, path + ": " + read.error};
    }
    // The settings of a window that has not been set up: what a script leaves alone stays as
    // designed.
    ReaderSettings settings = DesignedSettings();
    std::string refusal;
    if (!ApplyScript(settings, *read.lines, firmwareRevision, refusal)) {
        return {std::nullopt, path + ": " + refusal};
    }
    const BlockBuild built = BuildConfigBlock(settings, firmwareRevision);
    return {built.image, built.image ? std::string() : path + ": " + Joined(built.messages)};
}

} // namespace kardiv
