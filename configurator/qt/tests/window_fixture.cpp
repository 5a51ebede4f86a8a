/*
 * Runs a real MainForm inside the test process and drives it from outside, as a user at the screen
 * would. One QApplication, one runtime folder and one extra X connection are made on first use and
 * shared by the tests of the process, while each test gets a fresh form. Waits, pauses and clicks
 * all go through the same event-processing loop, and modal windows are answered from a timer
 * because opening one blocks the test that caused it.
 */
#include "window_fixture.h"

#include "translations.h"
#include "window_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>

namespace kardiv {
namespace {

QApplication& Application() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "Kardiv";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        LoadQtTranslations(*made);
        return made;
    }();
    return *app;
}

// One per test process: the device watch, made once, keeps the folder it found first.
const std::string& ProcessRuntimeFolder() {
    // Its constructor sets XDG_RUNTIME_DIR, so the first call must come before a form starts
    // watching for readers.
    static RuntimeFolder folder;
    return folder.path;
}

// The title, then the text of each label and, when asked, of each button.
QStringList SeenTexts(const QWidget& window, bool buttons) {
    QStringList seen{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        seen << label->text();
    }
    if (buttons) {
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            seen << button->text();
        }
    }
    return seen;
}

// A connection apart from Qt's own: events sent here reach the window only through the server.
Display* XDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

ModalAnswers::ModalAnswers() {
    // A modal window's exec() runs its own event loop, where this timer still fires. Message boxes
    // and file dialogs are QDialogs too, so the general case has to come last.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.push_back(box->text().toStdString());
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            fileDialogs.push_back(SeenTexts(*dialog, true));
            if (inspectFileDialog) {
                inspectFileDialog(*dialog);
            }
            // Typed into the name field, as a user would.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                name->setText(file);
            }
            static_cast<QDialog*>(dialog)->accept(); // public there
        } else if (auto* window = qobject_cast<QDialog*>(modal)) {
            windows.push_back(SeenTexts(*window, false));
            QStringList rich;
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                // The default AutoText also counts, since it turns into rich text when the content
                // looks like markup.
                if (label->textFormat() != Qt::PlainText && !label->text().isEmpty()) {
                    rich << label->objectName();
                }
            }
            richLabels.push_back(rich);
            window->reject();
        }
    });
    timer_.start(50);
}

// A skip leaves form null, which TearDown accepts.
void WindowTest::SetUp() {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    runtimeDir = ProcessRuntimeFolder();
    Application();
    form = std::make_unique<MainForm>();
    form->Start(LockKeys{}, TestVid, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    // Faked keys go to whichever window has the focus, so typing before this could land elsewhere.
    ASSERT_TRUE(WaitFor([this] { return form->isActiveWindow(); }));
}

void WindowTest::TearDown() {
    form.reset();
}

bool WindowTest::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return ProcessEventsUntil(done, timeoutMs);
}

void WindowTest::Pause(int ms) {
    // The condition never holds, so the full time passes with events still handled.
    WaitFor([] { return false; }, ms);
}

void WindowTest::Screenshot(const char* name) {
    Pause(50);
    // A second run of a test under other fonts keeps its pictures apart.
    const char* folder = std::getenv("KARDIV_SCREENSHOT_FOLDER");
    const QString dir =
        folder != nullptr ? QString::fromLocal8Bit(folder) : QStringLiteral(KARDIV_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // grab() renders the widget itself, so windows lying over it do not show.
    form->grab().save(dir + "/" + name + ".png");
}

QString WindowTest::Text(const char* control) const {
    QWidget* widget = form->Widget(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    // A control of another kind, or none by that name, reads the same as an empty one.
    return {};
}

void WindowTest::TypeKey(unsigned keycode, std::initializer_list<unsigned> modifiers) {
    Display* display = XDisplay();
    ASSERT_NE(display, nullptr);
    // TypeKey(14, {50}) sends 50 down, 14 down, 14 up, 50 up. A modifier left down would alter
    // later keys, as the server keeps that state.
    for (unsigned modifier : modifiers) {
        XTestFakeKeyEvent(display, modifier, True, 0);
    }
    XTestFakeKeyEvent(display, keycode, True, 0);
    XTestFakeKeyEvent(display, keycode, False, 0);
    for (unsigned modifier : modifiers) {
        XTestFakeKeyEvent(display, modifier, False, 0);
    }
    // Once the server has made the key events, a round trip of the window's own connection brings
    // them to it, and they are handled.
    XSync(display, False);
    QGuiApplication::sync();
}

void WindowTest::Click(const char* control) {
    QWidget* widget = form->Widget(control);
    ASSERT_NE(widget, nullptr) << control;
    // Delivered straight to the widget by Qt, without moving the X pointer.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    Pause(20);
}

bool WindowTest::WaitReaderButtons() {
    return WaitFor([this] {
        return form->Widget("SB_Prog")->isEnabled() && form->Widget("SB_Read")->isEnabled();
    });
}

} // namespace kardiv
