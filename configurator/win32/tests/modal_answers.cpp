/*
 * A watcher thread polls the given thread's top-level windows, since that thread is busy in the
 * dialog's own message loop while one is open. Each pass collects the visible dialogs, answers
 * them one by one, waits for each to go, then sleeps 100 ms. Texts, folders and the file name are
 * shared with the test under one mutex; the stop flag and the dialog count are atomic. The file
 * name has to be set before the dialog opens and stays in force for later ones.
 */
#include "modal_answers.h"

#include <chrono>
#include <commdlg.h>

namespace kardiv {
namespace {

constexpr int MessageTextId = 0xFFFF; // the text of a message box
constexpr int FileNameEditId = 0x480; // the name field of a file dialog
constexpr int FileNameComboId = 0x47C;

// Returning TRUE keeps the enumeration going; hidden windows are passed over.
BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    const std::wstring kind = name;
    if ((kind == L"#32770" || kind == L"TF_Info" || kind == L"TF_Sobre") &&
        IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    }
    return TRUE;
}

} // namespace

// The watcher starts here and is the last member declared, so everything Watch uses is already
// built.
ModalAnswers::ModalAnswers(DWORD threadId) : threadId_(threadId), watcher_([this] { Watch(); }) {}

ModalAnswers::~ModalAnswers() {
    // Set before the join: the flag ends both the loop in Watch and a wait in AwaitGone.
    stop_ = true;
    watcher_.join();
}

void ModalAnswers::SetFileName(const std::wstring& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    fileName_ = name;
}

std::vector<std::wstring> ModalAnswers::Messages() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<std::wstring> ModalAnswers::FileDialogFolders() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return folders_;
}

void ModalAnswers::Watch() {
    while (!stop_) {
        std::vector<HWND> dialogs;
        EnumThreadWindows(threadId_, CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
        for (HWND dialog : dialogs) {
            Answer(dialog);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ModalAnswers::Answer(HWND dialog) {
    wchar_t kind[16] = L"";
    GetClassNameW(dialog, kind, 16);
    if (std::wstring(kind) != L"#32770") {
        // The program's own modal windows: their caption is recorded, then they are closed.
        wchar_t caption[128] = L"";
        GetWindowTextW(dialog, caption, 128);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(caption);
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        AwaitGone(dialog);
        return;
    }
    HWND text = GetDlgItem(dialog, MessageTextId);
    if (text != nullptr) {
        wchar_t buffer[512] = L"";
        GetWindowTextW(text, buffer, 512);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(buffer);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        AwaitGone(dialog);
        return;
    }
    HWND field = GetDlgItem(dialog, FileNameEditId);
    if (field == nullptr) {
        field = GetDlgItem(dialog, FileNameComboId);
    }
    wchar_t folder[MAX_PATH] = L"";
    // Nothing is recorded yet, so the next pass tries the dialog again without counting it twice.
    if (field == nullptr ||
        SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) <= 0) {
        return; // still being built
    }
    std::wstring name;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        name = fileName_;
        folders_.push_back(folder);
    }
    // Raised after the folder is stored, so a test that sees a count of 2 finds two folders.
    ++fileDialogs_;
    if (name.empty()) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        // Sent, not posted, so the name is in the field before OK is handled.
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    AwaitGone(dialog);
}

// Not answered twice while it closes, however long the closing takes; a box it opens on its way
// (disabling it) is answered in turn.
void ModalAnswers::AwaitGone(HWND dialog) const {
    while (!stop_ && IsWindow(dialog) && IsWindowVisible(dialog) && IsWindowEnabled(dialog)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace kardiv
