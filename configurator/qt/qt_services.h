// The window services of the Qt front end: information boxes, file dialogs, text measurement,
// documents through the desktop's opener, the information and About windows, the busy cursor.
#pragma once

#include "window_services.h"

#include <functional>

class QWidget;

namespace kardiv {

class TF_VRN418;

class QtWindowServices : public WindowServices {
public:
    // The window the boxes and dialogs belong to, the model they show, and how the window draws
    // the model's state.
    void Attach(QWidget* window, TF_VRN418* model, std::function<void()> refresh);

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

private:
    QWidget* window_ = nullptr;
    TF_VRN418* model_ = nullptr;
    std::function<void()> refresh_;
    std::function<void()> showLine_;
};

// "Script tvk|*.tvk" as a Qt name filter: "Script tvk (*.tvk)".
std::string QtNameFilter(std::string_view filter);

} // namespace kardiv
