#include "reader_form.h"

#include "settings_block.h"
#include "settings_script.h"

#include <algorithm>
#include <utility>

namespace kardiv {

ReaderForm::ReaderForm(std::uint16_t pid, std::uint16_t firmwareRevision)
    : pid_(pid), revision_(firmwareRevision) {}

bool ReaderForm::LoadScript(const ScriptLines& lines) {
    Notice refusal;
    if (!ApplyScript(settings_, lines, revision_, refusal)) {
        ShowNotice(refusal);
        return false;
    }
    return true;
}

std::optional<ConfigBuffer> ReaderForm::BuildBlock() {
    const BlockBuild built = BuildConfigBlock(settings_, revision_);
    for (const Notice& notice : built.notices) {
        ShowNotice(notice);
    }
    return built.image;
}

void ReaderForm::ApplyReply(const ConfigBuffer& reply) {
    settings_ = SettingsOfBlock(reply, revision_);
}

void ReaderForm::ShowNotice(const Notice& notice) {
    std::string english = NoticeText(notice, Language::English);
    if (std::find(messages_.begin(), messages_.end(), english) == messages_.end()) {
        messages_.push_back(std::move(english));
    }
}

std::vector<std::string> ReaderForm::TakeMessages() {
    return std::exchange(messages_, {});
}

std::string JoinedMessages(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& message : messages) {
        text += (text.empty() ? "" : "; ") + message;
    }
    return text;
}

} // namespace kardiv
