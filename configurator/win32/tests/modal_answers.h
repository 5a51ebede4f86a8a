// Answers the boxes and dialogs the window under test opens on its own thread: records each
// message box's text and presses OK; fills a file dialog's name field and presses OK; records the
// caption of the information or About window and closes it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace kardiv {

class ModalAnswers {
public:
    explicit ModalAnswers(DWORD threadId);
    ~ModalAnswers();

    // The name typed into the next file dialog (empty: the dialog is cancelled).
    void SetFileName(const std::wstring& name);
    std::vector<std::wstring> Messages();
    int FileDialogs() const { return fileDialogs_; }
    // The folder each file dialog showed when it was answered.
    std::vector<std::wstring> FileDialogFolders();

private:
    void Watch();
    void Answer(HWND dialog);
    void AwaitGone(HWND dialog) const;

    DWORD threadId_;
    std::atomic<bool> stop_{false};
    std::atomic<int> fileDialogs_{0};
    std::mutex mutex_;
    std::vector<std::wstring> messages_;
    std::vector<std::wstring> folders_;
    std::wstring fileName_;
    std::thread watcher_;
};

} // namespace kardiv
