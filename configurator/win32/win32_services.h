// The window services of the Win32 front end: message boxes, the common file dialogs, text
// measurement, documents through the shell, the information and About windows, the hourglass.
#pragma once

#include "window_dpi.h"
#include "window_services.h"

#include <functional>
#include <string>
#include <windows.h>

namespace kardiv {

class TF_VRN418;

class Win32WindowServices : public WindowServices {
public:
    // The window the boxes and dialogs belong to, the model they show and how the window draws
    // the model's state.
    void Attach(HWND window, TF_VRN418* model, std::function<void()> refresh);
    // The font the labels use now, at the window's scale now: TextWidth answers in the design's
    // pixels, which the model compares with the window's width.
    void SetLabelFont(HFONT font, int dpi);

    void ShowMessage(std::string_view text) override;
    int TextWidth(std::string_view caption) const override;
    std::string AskFileName(FileDialog dialog, std::string_view title,
                            std::string_view filter) override;
    DocumentOpening OpenDocument(const std::string& path) override;
    void ShowInfoWindow() override;
    void ShowAboutWindow() override;
    void ShowLineWindow() override;
    // What the line window's menu entry does.
    void OnLineWindow(std::function<void()> show) { showLine_ = std::move(show); }
    void SetBusyCursor(bool busy) override;
    void RepaintNow() override;
    void Quit(int exitCode) override;

    bool Busy() const { return busy_; }

private:
    std::wstring DialogFolder() const;

    HWND window_ = nullptr;
    TF_VRN418* model_ = nullptr;
    HFONT labelFont_ = nullptr;
    int labelDpi_ = DesignDpi;
    std::function<void()> refresh_;
    std::function<void()> showLine_;
    bool busy_ = false;
};

// "Script tvk|*.tvk" as the common dialogs want it: pairs separated and ended by NULs.
std::wstring DialogFilter(std::string_view filter);

} // namespace kardiv
