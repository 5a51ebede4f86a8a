#include "reader_form.h"

#include "main_window_layout.h"

#include <algorithm>
#include <utility>

namespace kardiv {

ReaderForm::Layout::Layout() {
    CreateMainWindowLayout(controls);
}

ReaderForm::ReaderForm(std::uint16_t pid, std::uint16_t firmwareRevision)
    : pid_(pid), revision_(firmwareRevision), form_(layout_.controls, *this) {
    // The design checks the VCP interface; the window starts in HID, its rules run by the
    // change, and so does this form.
    Controls().SetChecked(Controls()["RB_KDV_HID"], true);
}

bool ReaderForm::LoadScript(const ScriptLines& lines) {
    return form_.ApplyScript(lines);
}

void ReaderForm::ApplyReply(const ConfigBuffer& reply) {
    form_.ApplyConfigBlock(reply);
    flags_.synced = true;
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
