// What the main window's model asks of the front end that shows it: boxes, dialogs, text
// measurement, documents, the cursor. The Qt window, the command line and the tests each provide
// one.
#pragma once

#include "documents.h"
#include "keyboard_layout.h"

#include <string>
#include <string_view>

namespace kardiv {

enum class FileDialog { Open, Save };

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // An information box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(std::string_view text) = 0;
    // Width in pixels of a label showing caption ("&&" shows as one ampersand).
    virtual int TextWidth(std::string_view caption) const = 0;
    // The file the user chose, or empty when the dialog was cancelled.
    virtual std::string AskFileName(FileDialog dialog, std::string_view title,
                                    std::string_view filter) = 0;
    // Opens a document with the desktop's program for it. The result follows the shell's
    // convention: 32 or more is success, 2 file not found, 3 path not found; the path is where the
    // document was looked for.
    virtual DocumentOpening OpenDocument(const std::string& path) = 0;
    // The reader information window (F_Info) or the About window (F_Sobre), modally.
    virtual void ShowInfoWindow() = 0;
    virtual void ShowAboutWindow() = 0;
    // The line window, beside the main window; a front end without one leaves the entry
    // without effect.
    virtual void ShowLineWindow() {}
    // The hourglass over the whole application while an exchange runs.
    virtual void SetBusyCursor(bool busy) = 0;
    // Draws what changed now, before a blocking exchange starts.
    virtual void RepaintNow() = 0;
    // Ends the program with the exit code.
    virtual void Quit(int exitCode) = 0;
    // The keyboard layout this computer uses now.
    virtual OpenedLayout ThisComputersLayout() { return OpenKeyboardLayout(""); }
};

} // namespace kardiv
