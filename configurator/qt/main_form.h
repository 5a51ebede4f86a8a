// The main window F_VRN418 drawn with Qt Widgets. It holds the presentation model, builds one
// widget per control, forwards every user event, timer tick and device event to the model and
// then redraws every widget from the model's controls. No behaviour of its own.
#pragma once

#include "U_Kardiv.h"
#include "qt_services.h"

#include <QMainWindow>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QSocketNotifier;
class QTimer;

namespace kardiv {
class LineWindow;
}

namespace kardiv {

class MainForm : public QMainWindow {
public:
    MainForm();
    ~MainForm() override;

    TF_VRN418& Model() { return model_; }
    QWidget* Widget(std::string_view name) const;
    QAction* Action(std::string_view name) const;
    // The line window once its menu entry opened it; null before.
    LineWindow* Line() const { return line_.get(); }

    // The set-up: lock keys for the knock, the device watch of this vendor id (none when
    // watchReaders is false), FormCreate, then the window centred on the desktop and shown.
    void Start(LockKeys lockKeys, std::uint16_t readerVid, bool watchReaders);
    // What the program does after a Start without the watch: the device watch of this vendor id
    // starts once the window has been drawn, so that the look for readers, and the pause that
    // lets a found reader's port settle, do not hold the window back. A reader already plugged
    // in shows a moment later. A window that is not drawn (started minimised) watches them a
    // second after its start all the same.
    void WatchReadersOnceDrawn(std::uint16_t readerVid);

    // Draws every control as the model holds it now.
    void Refresh();
    // Runs a model action, then draws its effects.
    template <typename Action> void Forward(Action&& action) {
        action();
        Refresh();
    }

    // What a second copy's request does: restored if minimised, raised, activated.
    void BringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Build();
    void BuildWidget(const Control& control);
    void BuildMenuItem(const Control& control);
    void BuildTimer(const Control& control);
    QWidget* ParentWidget(const Control& control) const;
    QPoint ClientOrigin(const Control& control) const;
    void RefreshWindow(const Control& window);
    void RefreshWidget(const Control& control, QWidget* widget);
    static void ApplyFont(const Control& control, QWidget* widget);
    void RefreshAction(const Control& control, QAction* action);
    void RefreshTimer(const Control& control, QTimer* timer);
    void StartDeviceWatch(const T_Watch_Config& config);
    void WatchReadersNow(std::uint16_t readerVid);
    void WatchPendingReaders();
    bool KeyPreview(QObject* watched, QEvent* event);
    void TrackFocus(QWidget* now);
    void ShowLineWindow();

    QtWindowServices services_;
    TF_VRN418 model_;
    QWidget* client_ = nullptr;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, QMenu*, std::less<>> menus_;
    std::map<std::string, QTimer*, std::less<>> timers_;
    std::unique_ptr<QSocketNotifier> deviceEvents_;
    QMetaObject::Connection focusWatch_;
    std::optional<std::uint16_t> watchOnceDrawn_;
    LockKeys lockKeys_;
    std::unique_ptr<LineWindow> line_;
};

} // namespace kardiv
