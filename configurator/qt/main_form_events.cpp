// What reaches the main window from outside the model's controls: key presses (previewed before
// the focused widget sees them), clicks on the delimiter fields, the focus, dropped files, the
// device watch and a second copy's request.
#include "device_watch.h"
#include "key_codes.h"
#include "main_form.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace kardiv {

void MainForm::Start(LockKeys lockKeys, std::uint16_t readerVid, bool watchReaders) {
    lockKeys_ = lockKeys;
    model_.SetLockKeys(std::move(lockKeys));
    if (watchReaders) {
        model_.SetDeviceWatch(readerVid,
                              [this](const T_Watch_Config& config) { StartDeviceWatch(config); });
    }
    model_.FormCreate();
    Refresh();
    const QRect desktop = screen()->availableGeometry();
    move(desktop.center() - rect().center());
    show();
}

void MainForm::WatchReadersOnceDrawn(std::uint16_t readerVid) {
    watchOnceDrawn_ = readerVid;
    QTimer::singleShot(1000, this, [this] { WatchPendingReaders(); });
}

void MainForm::WatchPendingReaders() {
    if (watchOnceDrawn_) {
        WatchReadersNow(*std::exchange(watchOnceDrawn_, std::nullopt));
    }
}

void MainForm::WatchReadersNow(std::uint16_t readerVid) {
    model_.SetDeviceWatch(readerVid,
                          [this](const T_Watch_Config& config) { StartDeviceWatch(config); });
    Forward([this] { StartDeviceWatch(model_.WatchConfig()); });
}

void MainForm::StartDeviceWatch(const T_Watch_Config& config) {
    Start_Device_Watch(config);
    const int handle = Device_Watch_Handle();
    if (handle < 0) {
        return;
    }
    deviceEvents_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    connect(deviceEvents_.get(), &QSocketNotifier::activated, this,
            [this] { Forward([] { Process_Device_Events(); }); });
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // The client area fills itself, so it is painted whenever the window is first drawn; the
    // watch waits for the end of that paint, its pixels on the screen.
    if (event->type() == QEvent::Paint && watched == client_ && watchOnceDrawn_) {
        QTimer::singleShot(0, this, [this] { WatchPendingReaders(); });
    } else if (event->type() == QEvent::KeyPress) {
        KeyPreview(watched, event);
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && edit->window() == this &&
            Widget(edit->objectName().toStdString()) == edit) {
            Forward([&] { model_.Click(edit->objectName().toStdString()); });
        }
    }
    return false;
}

bool MainForm::KeyPreview(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    // An unhandled key travels up the parents; the window sees it once, at the first receiver.
    QWidget* first = QApplication::focusWidget();
    if (widget != (first != nullptr ? first : this)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const unsigned state = key->nativeModifiers();
    const std::uint16_t vk = VirtualKeyForKeycode(key->nativeScanCode(), (state & XMod2Mask) != 0);
    if (vk == 0) {
        return false;
    }
    Forward([&] { model_.FormKeyDown(vk, ShiftForXState(state)); });
    return true;
}

void MainForm::TrackFocus(QWidget* now) {
    const Control* focused = nullptr;
    if (now != nullptr && now->window() == this) {
        const Control* control = model_.Controls().Find(now->objectName().toStdString());
        if (control != nullptr && control->kind == ControlKind::Edit) {
            focused = control;
        }
    }
    model_.SetFocus(focused);
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url.toLocalFile().toStdString());
        }
    }
    event->acceptProposedAction();
    Forward([&] { model_.FormDropFiles(files); });
}

void MainForm::BringToFront() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
    // With a modal window open the request reaches that window, as the main one is disabled.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace kardiv
