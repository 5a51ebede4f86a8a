#pragma once

#include "installer_platform.h"

#include <windows.h>

namespace kardiv {

// The installer's questions and messages as windows owned by the installer window.
class Win32Dialogs : public InstallerDialogs {
public:
    explicit Win32Dialogs(HWND owner) : owner_(owner) {}

    Answer Ask(const DialogSpec& dialog) override;
    void PlainMessage(const std::string& text) override;
    void InformationBox(const std::string& text) override;
    std::string ChooseFolder(const std::string& proposal) override;
    void ShowReport(const std::vector<std::string>& lines) override;

private:
    HWND owner_;
};

} // namespace kardiv
