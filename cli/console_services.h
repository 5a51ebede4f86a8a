// The window's services on a terminal: boxes become lines on standard error, there are no
// dialogs, and text is measured as a fixed-width font would show it.
#pragma once

#include "window_services.h"

#include <iosfwd>
#include <string>

namespace kardiv {

// Width in pixels of a caption in a fixed-width font, 7 a column; "&&" is one ampersand on screen.
int FixedFontTextWidth(std::string_view caption);

class ConsoleServices : public WindowServices {
public:
    explicit ConsoleServices(std::ostream& messages) : messages_(messages) {}

    void ShowMessage(std::string_view text) override;
    int TextWidth(std::string_view caption) const override { return FixedFontTextWidth(caption); }
    std::string AskFileName(FileDialog, std::string_view, std::string_view) override { return {}; }
    DocumentOpening OpenDocument(const std::string& path) override {
        return {DocumentFileNotFound, path};
    }
    void ShowInfoWindow() override {}
    void ShowAboutWindow() override {}
    void SetBusyCursor(bool) override {}
    void RepaintNow() override {}
    void Quit(int) override {}

private:
    std::ostream& messages_;
};

} // namespace kardiv
