/*
 * Puts the installer's questions, notices and folder choice on screen, with `owner_` as the
 * parent. Questions go to the custom dialog, plain notices to the system's message box and the
 * uninstall report to its own window.
 */
#include "win32_dialogs.h"

#include "install_window.h"
#include "question_dialog.h"
#include "win32_text.h"

#include <shlobj.h>

namespace kardiv {

namespace {
// The browser can take a selection only once initialized, so the start folder travels in `data`;
// TRUE marks it as a path rather than an item list.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    }
    return 0;
}
} // namespace

Answer Win32Dialogs::Ask(const DialogSpec& dialog) {
    return ShowQuestionDialog(owner_, dialog);
}

void Win32Dialogs::PlainMessage(const std::string& text) {
    MessageBoxW(owner_, ToWide(text).c_str(), ToWide("Instalação").c_str(), MB_OK);
}

void Win32Dialogs::InformationBox(const std::string& text) {
    MessageBoxW(owner_, ToWide(text).c_str(), ToWide("Informação").c_str(),
                MB_OK | MB_ICONINFORMATION);
}

std::string Win32Dialogs::ChooseFolder(const std::string& proposal) {
    auto start = ToWide(proposal);
    wchar_t name[MAX_PATH] = L"";
    BROWSEINFOW info{};
    info.hwndOwner = owner_;
    info.pszDisplayName = name;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) {
        return proposal;
    }
    wchar_t path[MAX_PATH] = L"";
    bool ok = SHGetPathFromIDListW(chosen, path);
    // The item list belongs to the caller. A choice without a file system path falls back to the
    // proposal, as cancelling does.
    CoTaskMemFree(chosen);
    return ok ? ToUtf8(path) : proposal;
}

void Win32Dialogs::ShowReport(const std::vector<std::string>& lines) {
    ShowUninstallReport(owner_, lines);
}

} // namespace kardiv
