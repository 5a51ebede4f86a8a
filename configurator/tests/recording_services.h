// The window's services for tests: boxes are recorded, dialogs answer with a chosen file, text is
// measured at a fixed seven pixels a character, documents open with a chosen result, looked for at
// a chosen path.
#pragma once

#include "window_services.h"

#include <string>
#include <vector>

namespace kardiv {

class RecordingServices : public WindowServices {
public:
    std::vector<std::string> messages;
    std::string chosenFile;
    int documentResult = 42;
    std::string documentLookedAt; // the window's own path when empty
    std::string openedDocument;
    int infoShown = 0;
    int lineShown = 0;
    bool busy = false;
    std::string layoutName = "br"; // this computer's keyboard layout, by name

    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    int TextWidth(std::string_view caption) const override {
        return 7 * static_cast<int>(caption.size());
    }
    std::string AskFileName(FileDialog, std::string_view, std::string_view) override {
        return chosenFile;
    }
    DocumentOpening OpenDocument(const std::string& path) override {
        openedDocument = path;
        return {documentResult, documentLookedAt.empty() ? path : documentLookedAt};
    }
    void ShowInfoWindow() override { ++infoShown; }
    void ShowAboutWindow() override {}
    void ShowLineWindow() override { ++lineShown; }
    void SetBusyCursor(bool on) override { busy = on; }
    void RepaintNow() override {}
    void Quit(int) override {}
    OpenedLayout ThisComputersLayout() override { return OpenKeyboardLayout(layoutName); }
};

} // namespace kardiv
