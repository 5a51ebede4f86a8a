#include "win32_services.h"

#include "U_Kardiv.h"
#include "documents.h"
#include "info_windows.h"
#include "system_library_win32.h"
#include "wide_text.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

namespace kardiv {

void Win32WindowServices::Attach(HWND window, TF_VRN418* model, std::function<void()> refresh) {
    window_ = window;
    model_ = model;
    refresh_ = std::move(refresh);
}

void Win32WindowServices::SetLabelFont(HFONT font, int dpi) {
    labelFont_ = font;
    labelDpi_ = dpi;
}

void Win32WindowServices::ShowMessage(std::string_view text) {
    MessageBoxW(window_, Wide(text).c_str(), L"Kardiv", MB_OK | MB_ICONINFORMATION);
}

int Win32WindowServices::TextWidth(std::string_view caption) const {
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, labelFont_);
    const std::wstring text = Wide(caption);
    RECT box{0, 0, 0, 0};
    // DrawText shows "&&" as one ampersand, as the labels do.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // Rounded up: a line is never taken for narrower than it is drawn.
    const int pixels = box.right - box.left;
    return (pixels * DesignDpi + labelDpi_ - 1) / labelDpi_;
}

std::wstring DialogFilter(std::string_view filter) {
    std::wstring out = Wide(filter);
    for (wchar_t& c : out) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

// The folder a script dialog opens in. Without one, the dialogs open in the current folder, which
// a shortcut sets to the program's own, where a user without administrator rights cannot write:
// the user's documents until a script has been opened or saved, then that script's folder.
std::wstring Win32WindowServices::DialogFolder() const {
    if (model_ != nullptr && !model_->ScriptFolder().empty()) {
        return Wide(model_->ScriptFolder());
    }
    // The shell's library loads with the first dialog, which loads it anyway.
    const auto documents =
        SystemFunctionAs<decltype(&SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
    wchar_t folder[MAX_PATH] = L"";
    if (documents == nullptr || FAILED(documents(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE,
                                                 nullptr, SHGFP_TYPE_CURRENT, folder))) {
        return {};
    }
    return folder;
}

std::string Win32WindowServices::AskFileName(FileDialog dialog, std::string_view title,
                                             std::string_view filter) {
    const std::wstring filters = DialogFilter(filter);
    const std::wstring heading = Wide(title);
    const std::wstring folder = DialogFolder();
    wchar_t file[MAX_PATH * 4] = L"";
    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = window_;
    box.lpstrFilter = filters.c_str();
    box.nFilterIndex = 1;
    box.lpstrFile = file;
    box.nMaxFile = static_cast<DWORD>(std::size(file));
    box.lpstrTitle = heading.c_str();
    box.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // The window checks the file itself and says so in Portuguese.
    box.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // The dialogs' library, with the printing libraries it pulls in, loads on the first dialog.
    const auto ask = SystemFunctionAs<decltype(&GetOpenFileNameW)>(
        L"comdlg32.dll", dialog == FileDialog::Save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    if (ask == nullptr) {
        ShowMessage("Não foi possível abrir a janela de arquivos");
        return {};
    }
    const BOOL chosen = ask(&box);
    return chosen ? Utf8(file) : std::string();
}

// The shell may hand a document to a handler built on COM (a browser, a viewer's extension), which
// expects the calling thread initialised, apartment-threaded; each initialisation is released.
DocumentOpening Win32WindowServices::OpenDocument(const std::string& path) {
    const auto start = SystemFunctionAs<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    const auto stop = SystemFunctionAs<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    const HRESULT started = start != nullptr && stop != nullptr
                                ? start(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
                                : E_FAIL;
    DocumentOpening opening = kardiv::OpenDocument(path, window_);
    if (SUCCEEDED(started)) { // S_FALSE, already initialised here, is released as well
        stop();
    }
    return opening;
}

void Win32WindowServices::ShowInfoWindow() {
    ShowInfoWindowModal(window_, model_->F_Info());
}

void Win32WindowServices::ShowLineWindow() {
    if (showLine_) {
        showLine_();
    }
}

void Win32WindowServices::ShowAboutWindow() {
    ShowAboutWindowModal(window_, model_->F_Sobre());
}

void Win32WindowServices::SetBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32WindowServices::RepaintNow() {
    if (refresh_) {
        refresh_();
    }
    if (window_ != nullptr) {
        RedrawWindow(window_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void Win32WindowServices::Quit(int exitCode) {
    PostQuitMessage(exitCode);
}

} // namespace kardiv
