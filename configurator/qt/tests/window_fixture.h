// The real window under the X display of the test run: one MainForm watching for readers in a
// private runtime folder, helpers to wait for it, type on the X keyboard, answer its modal boxes
// and write screenshots.
#pragma once

#include "main_form.h"

#include <QFileDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kardiv {

inline constexpr std::uint16_t TestVid = 0xF0CA;

// How long a test waits for an event of the window, or of a program it started, before it gives
// up, in milliseconds. A wait ends as soon as the event comes; a loaded machine can delay one by
// many seconds.
inline constexpr int EventWaitMs = 60000;

// Answers every modal window that opens: message boxes are read and closed, file dialogs are
// read and get the file, other windows are read and closed.
class ModalAnswers {
public:
    ModalAnswers();
    QString file;
    std::vector<std::string> messages;
    std::vector<QStringList> windows;     // title, then each label's text
    std::vector<QStringList> richLabels;  // per window, the labels that would take rich text
    std::vector<QStringList> fileDialogs; // title, then each label's and button's text
    std::function<void(QFileDialog&)> inspectFileDialog; // called before the file is given

private:
    QTimer timer_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Processes events until done() holds; false after timeoutMs.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = EventWaitMs);
    static void Pause(int ms);
    void Screenshot(const char* name);
    QString Text(const char* control) const;
    // Presses and releases an X keycode with the given modifier keycodes held, through XTest, and
    // returns once the window has handled them.
    void TypeKey(unsigned keycode, std::initializer_list<unsigned> modifiers = {});
    void Click(const char* control);
    // Waits until the reader buttons are usable again after an exchange.
    bool WaitReaderButtons();
    TF_VRN418& Model() { return form->Model(); }

    std::unique_ptr<MainForm> form;
    std::string runtimeDir; // private to this test process
};

inline constexpr unsigned ShiftKey = 50;
inline constexpr unsigned CtrlKey = 37;

} // namespace kardiv
