#include "control_rects.h"
#include "control_texts.h"
#include "fake_reader.h"
#include "single_instance.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kardiv {
namespace {

bool Checked(MainForm& form, const char* name) {
    // The cast is unchecked: the name has to be that of an existing button, check box or radio
    // button.
    return static_cast<QAbstractButton*>(form.Widget(name))->isChecked();
}

class ReaderWindowTest : public WindowTest {
protected:
    // Plugs a reader of the model and waits until the window shows it.
    FakeReader& Plug(std::uint16_t pid, std::uint16_t revision = 0x0150) {
        reader = std::make_unique<FakeReader>(TestVid, pid, revision);
        reader->Plug();
        // The reader is found through the event loop, so the test goes on once the model holds its
        // product number. A timeout is recorded as a failure but does not stop the test here.
        EXPECT_TRUE(WaitFor([&] { return Model().CurrentReader.Pid == pid; }))
            << "reader not offered";
        return *reader;
    }
    void Program() {
        ASSERT_TRUE(WaitReaderButtons());
        Click("SB_Prog");
        ASSERT_TRUE(WaitFor([&] { return reader->Programmed() > 0 && Model().Synced; }));
    }
    void TearDown() override {
        // The reader goes first, while the form that watches it still exists; the base class then
        // destroys the form.
        reader.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<FakeReader> reader;
};

TEST_F(WindowTest, StartsInTheDesignedLayout) {
    EXPECT_EQ(form->windowTitle(), "Programador KDV V1.5");
    EXPECT_EQ(form->centralWidget()->size(), QSize(456, 304));
    EXPECT_EQ(form->centralWidget()->palette().color(QPalette::Window), QColor(205, 205, 205));
    EXPECT_EQ(form->Widget("SB_Prog")->geometry(), QRect(344, 208, 91, 40));
    EXPECT_EQ(form->Widget("GB_Delimiter")->geometry(), QRect(16, 120, 288, 176));
    EXPECT_EQ(Text("SB_Prog"), "       Leitor\nDesconectado");
    EXPECT_EQ(form->Widget("SB_Prog")->toolTip(), "Programa o Leitor");
    EXPECT_EQ(form->Widget("E_DfG2")->toolTip(), "Segundo Delimitador Final Adicional\nGlobal");
    EXPECT_EQ(form->Widget("E_DiT11")->cursor().shape(), Qt::PointingHandCursor);
    // Neighbouring delimiter fields stand 43 pixels apart, from 185 to 228.
    EXPECT_EQ(form->Widget("E_DfT12")->x() - form->Widget("E_DfT11")->x(), 228 - 185);
    EXPECT_TRUE(static_cast<QLineEdit*>(form->Widget("E_DiG1"))->isReadOnly());
    EXPECT_FALSE(form->Widget("GB_KBD")->isVisible());
    // The monitor line may be hidden or may simply lie below the visible area, which is 304 pixels
    // high at the start; either one passes.
    EXPECT_FALSE(form->Widget("L_L1Read")->isVisible() &&
                 form->Widget("L_L1Read")->y() < form->centralWidget()->height());
    EXPECT_TRUE(Checked(*form, "RB_KDV_HID"));
    EXPECT_EQ(form->Action("MI_Monitor")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(form->Action("MI_Manual")->shortcut(), QKeySequence(Qt::Key_F1));
    QStringList menus;
    for (QAction* menu : form->menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, QStringList({"&Arquivo", "&Ferramentas", "A&juda"}));
    EXPECT_FALSE(form->Action("MI_Info")->isEnabled());
    // TimerProg, running from the start, enables the buttons half a second later.
    EXPECT_FALSE(form->Widget("SB_Read")->isEnabled());
    EXPECT_TRUE(WaitReaderButtons());
    Screenshot("start");
    // The Windows window's test compares its own controls' rectangles with these.
    ControlRectsFile rects(std::string(KARDIV_SCREENSHOT_DIR) + "/qt-control-rects.txt");
    for (const Control* control : Model().Controls().InOrder()) {
        // Controls in the model's list without a widget in this window are left out of the file.
        if (QWidget* widget = form->Widget(control->name)) {
            const QRect box = widget->geometry();
            rects.Add(*control, box.x(), box.y(), box.width(), box.height());
        }
    }
    EXPECT_TRUE(rects.Good());
}

// A read-back's raw bytes show by their names, as in the Windows window: its test compares its
// own list of texts with the one written here.
TEST_F(WindowTest, ReadBackBytesShowByTheirNames) {
    PutReadBackBytesIntoFields(Model().Controls());
    // The bytes were put into the model directly, so the window has to be told to show them.
    form->Refresh();
    EXPECT_EQ(Text("E_DiG1"), "<C7>");
    // A byte shown by its name appears as two hex digits in angle brackets, with ordinary
    // characters kept around it: the letter A followed by byte 01 reads A<01>.
    EXPECT_EQ(Text("E_DfG1"), "A<01>");
    EXPECT_EQ(Text("E_DiT21"), "Ç");
    EXPECT_EQ(Text("E_DfT32"), "<FF><80>");
    Screenshot("read-back-bytes");
    ControlTextsFile texts(std::string(KARDIV_SCREENSHOT_DIR) + "/qt-control-texts.txt");
    for (const Control* control : Model().Controls().InOrder()) {
        if (form->Widget(control->name) != nullptr) {
            texts.Add(*control, Text(control->name.c_str()).toStdString());
        }
    }
    EXPECT_TRUE(texts.Good());
}

TEST_F(ReaderWindowTest, BothModelsShapeTheWindow) {
    Plug(0x0418);
    EXPECT_EQ(form->windowTitle(), "Programador VRN-418 V1.5");
    EXPECT_EQ(Text("SB_Prog"), "Programa\n   VRN-418");
    EXPECT_EQ(Text("SB_Read"), "         Le\nProgramação");
    EXPECT_TRUE(form->Action("MI_Info")->isEnabled());
    Screenshot("reader-vrn418");

    reader->Unplug();
    // The window has to be back in its state without a reader before the second model comes, so
    // that what is checked next comes from the new reader and not from the old one.
    ASSERT_TRUE(WaitFor([&] { return Model().ModelName == "KDV"; }));
    EXPECT_EQ(Text("SB_Prog"), "       Leitor\nDesconectado");

    Plug(0x0652);
    EXPECT_EQ(Text("GB_KDV"), "Interface KDV");
    EXPECT_EQ(form->Widget("GB_KDV")->geometry(), QRect(192, 8, 97, 56));
    EXPECT_TRUE(form->Widget("GB_KBD")->isVisible());
    EXPECT_EQ(Text("SB_Prog"), "Programa\n   VRK-652");
    Screenshot("reader-vrk652");
}

TEST_F(ReaderWindowTest, AReaderPresentAtStartIsOfferedByTheSetUp) {
    // The form made by SetUp is dropped so that the reader can be announced before a new form
    // starts. The checks follow Start without any wait: the reader has to be taken up within that
    // call, not by a later event.
    form.reset();
    reader = std::make_unique<FakeReader>(TestVid, 0x0652, 0x0150);
    reader->Plug();
    form = std::make_unique<MainForm>();
    form->Start(LockKeys{}, TestVid, true);
    EXPECT_EQ(Model().ModelName, "VRK-652");
    EXPECT_EQ(form->windowTitle(), "Programador VRK-652 V1.5");
}

TEST_F(ReaderWindowTest, AReaderPresentAtStartIsOfferedOnceTheWindowIsDrawn) {
    form.reset();
    reader = std::make_unique<FakeReader>(TestVid, 0x0652, 0x0150);
    reader->Plug();
    form = std::make_unique<MainForm>();
    form->Start(LockKeys{}, TestVid, false);
    form->WatchReadersOnceDrawn(TestVid);
    EXPECT_EQ(Model().ModelName, "KDV");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(WaitFor([&] { return Model().ModelName == "VRK-652"; })) << "reader not offered";
    EXPECT_EQ(form->windowTitle(), "Programador VRK-652 V1.5");
    EXPECT_EQ(Text("SB_Prog"), "Programa\n   VRK-652");
    EXPECT_TRUE(form->Widget("GB_KBD")->isVisible());
}

// Started minimised, a window may never be drawn: its readers are watched a moment later anyway.
TEST_F(ReaderWindowTest, AReaderPresentAtStartIsOfferedThoughTheWindowIsNeverDrawn) {
    form.reset();
    reader = std::make_unique<FakeReader>(TestVid, 0x0652, 0x0150);
    reader->Plug();
    form = std::make_unique<MainForm>();
    form->Start(LockKeys{}, TestVid, false);
    form->hide();
    form->WatchReadersOnceDrawn(TestVid);
    ASSERT_TRUE(WaitFor([&] { return Model().ModelName == "VRK-652"; })) << "reader not offered";
    EXPECT_EQ(form->windowTitle(), "Programador VRK-652 V1.5");
}

TEST_F(ReaderWindowTest, ProgramsAndReadsBack) {
    Plug(0x0418);
    // Switches the option on before programming, so the reader holds a value that differs from the
    // window's starting one.
    Click("C_SendError");
    Program();
    EXPECT_EQ(form->windowTitle(), "Programador VRN-418 V1.5 Sincronizado");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone again
    Screenshot("synced");

    ASSERT_TRUE(WaitReaderButtons());
    // Switching the option off again makes window and reader differ, which takes the synchronized
    // mark off the title. Reading then has to bring the reader's value back, so a read that
    // changed nothing would fail below.
    Click("C_SendError");
    EXPECT_FALSE(Checked(*form, "C_SendError"));
    EXPECT_EQ(form->windowTitle(), "Programador VRN-418 V1.5");
    Click("SB_Read");
    ASSERT_TRUE(WaitFor([&] { return Model().Synced; }));
    EXPECT_TRUE(Checked(*form, "C_SendError")); // what the reader holds

    ModalAnswers answers;
    form->Action("MI_Info")->trigger();
    // The trigger returns only after the timer has closed the modal window, so its texts can be
    // checked at once.
    ASSERT_EQ(answers.windows.size(), 1U);
    const QStringList& info = answers.windows[0]; // caption, L_COM, L_Track, L_FW, L_SN
    ASSERT_EQ(info.size(), 5);
    EXPECT_EQ(info[0], "Informações do leitor");
    EXPECT_TRUE(info[1].startsWith("VRN-418")) << info[1].toStdString();
    EXPECT_EQ(info[2], "Leitor Trilhas 1,2,3");
    EXPECT_EQ(info[3], "Versão Fw = 01.50");
    EXPECT_EQ(info[4], ""); // the serial number only from revision 99.99 on
    EXPECT_EQ(answers.richLabels[0], QStringList()); // the reader's texts stay text
}

TEST_F(ReaderWindowTest, VcpMonitorShowsASwipeOnItsLines) {
    Plug(0x0418);
    // The interface is chosen before programming, so that the reader is programmed with it before
    // the monitor is switched on.
    Click("RB_KDV_VCP");
    Program();
    form->Action("MI_Monitor")->trigger();
    ASSERT_EQ(Text("L_Status"), "Monitor VCP Ativado");
    EXPECT_EQ(form->centralWidget()->height(), 420);
    EXPECT_FALSE(form->Widget("GB_Protocol")->isEnabled());

    Pause(450); // a pause starts the display afresh
    reader->Send("%B123?\r\n;456?\r\n");
    // Waits for the second line because it is the last one sent; by then the first has arrived
    // too. The line ends show as names: \r\n reads <CR><LF>.
    ASSERT_TRUE(WaitFor([&] { return Text("L_L2Read") == ";456?<CR><LF>"; }));
    EXPECT_EQ(Text("L_L1Read"), "%B123?<CR><LF>");
    EXPECT_EQ(form->Action("MI_Monitor")->text(), "Desativa Monitor &VCP");
    Screenshot("monitor-vcp");

    // A long line widens the window and slides the model's photo in over the settings.
    reader->Send(std::string(60, 'X'));
    ASSERT_TRUE(WaitFor([&] { return Text("L_L3Read").size() == 60; }));
    EXPECT_GT(form->width(), 456);
    EXPECT_LT(form->Widget("I_VRN418")->x(), 456);
    Screenshot("monitor-vcp-wide");

    // A track is the card's text, not markup: it shows its tags rather than hiding in them.
    Pause(450);
    reader->Send("<FONT COLOR=WHITE>%B9?\r\n");
    ASSERT_TRUE(WaitFor([&] { return Text("L_L1Read").startsWith("<FONT"); }));
    EXPECT_EQ(qobject_cast<QLabel*>(form->Widget("L_L1Read"))->textFormat(), Qt::PlainText);

    // The same menu action switches the monitor off, and the window returns to its size from the
    // start.
    form->Action("MI_Monitor")->trigger();
    EXPECT_EQ(form->centralWidget()->size(), QSize(456, 304));
    EXPECT_TRUE(form->Widget("GB_Protocol")->isEnabled());
}

TEST_F(ReaderWindowTest, HidMonitorShowsWhatTheReaderTypes) {
    Plug(0x0652);
    Program();
    // The key goes through the X server, so this also checks that the shortcut works, not just the
    // action behind it.
    TypeKey(68); // F2
    ASSERT_TRUE(WaitFor([&] { return Text("L_Status") == "Monitor HID Ativado"; }));
    Pause(450); // a pause starts the display afresh

    // A HID reader types %B123 and Enter, then ;9 on the ABNT2 keys.
    TypeKey(14, {ShiftKey});
    // Keycodes name key positions, not characters: 14 and 56 with Shift give % and B, 10 to 12
    // give 1 to 3, 36 is Enter, 61 gives ; and 18 gives 9. Enter closes the first line, so ;9
    // lands on the second.
    TypeKey(56, {ShiftKey});
    for (unsigned digit : {10U, 11U, 12U}) {
        TypeKey(digit);
    }
    TypeKey(36);
    TypeKey(61);
    TypeKey(18);
    EXPECT_EQ(Text("L_L1Read"), "%B123<ENTER>");
    EXPECT_EQ(Text("L_L2Read"), ";9");
    Screenshot("monitor-hid");
}

TEST_F(WindowTest, DelimiterCapturedFromAKeyPress) {
    auto* combo = static_cast<QComboBox*>(form->Widget("CB_Deli"));
    const int user = combo->findText("Usuário");
    ASSERT_GE(user, 0);
    combo->setCurrentIndex(user);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to have the window react.
    emit combo->activated(user);
    ASSERT_TRUE(Model().Config().UserDelimiterMode);

    // The click chooses the field that takes the next keys. Each accepted key replaces the one
    // before, so after Enter and Ç only Ç is left.
    Click("E_DfT11");
    TypeKey(36);
    EXPECT_EQ(Text("E_DfT11"), "ENTER");
    TypeKey(47); // the Ç key, whatever layout the display has
    EXPECT_EQ(Text("E_DfT11"), "Ç");
    Click("E_DiG2");
    TypeKey(56, {CtrlKey});
    EXPECT_EQ(Text("E_DiG2"), "^B");
    // A refused key leaves the field as it was, so ^B from the step before has to remain.
    TypeKey(14, {ShiftKey}); // % is no delimiter
    EXPECT_EQ(Text("E_DiG2"), "^B");
    Screenshot("capture");

    Click("E_DfT11"); // a click on a filled field empties it
    EXPECT_EQ(Text("E_DfT11"), "");
}

TEST_F(WindowTest, ScriptsThroughTheDialogsAndByDropping) {
    const std::string script = runtimeDir + "/saved.tvk";
    // The runtime folder is shared by the tests of one process; a file left there would make the
    // check after saving pass without a save.
    std::filesystem::remove(script);
    Click("C_SendBCC");
    // C_Tb is on at the start, so this click saves it as off.
    Click("C_Tb");
    ASSERT_FALSE(Checked(*form, "C_Tb"));
    {
        // The inner scope ends these answers before the next ones are made, so one timer at a time
        // deals with dialogs and the messages belong to this step alone.
        ModalAnswers answers;
        answers.file = QString::fromStdString(script);
        form->Action("MI_Save")->trigger();
        EXPECT_TRUE(answers.messages.empty());
    }
    ASSERT_TRUE(std::filesystem::exists(script));

    // Set to the opposite of what was saved, so that only a real load can switch it off again.
    Click("C_Tb");
    ASSERT_TRUE(Checked(*form, "C_Tb"));
    {
        ModalAnswers answers;
        answers.file = QString::fromStdString(script);
        form->Action("MI_Load")->trigger();
        EXPECT_TRUE(answers.messages.empty());
    }
    EXPECT_FALSE(Checked(*form, "C_Tb"));

    auto drop = [&](const std::string& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // Qt sends a drop only after the drag was accepted, so the test keeps that order. Inside
        // the lambda a failed ASSERT leaves the lambda, not the test.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    };
    Click("C_Tb");
    const std::string upper = runtimeDir + "/DROPPED.TVK";
    // The upper-case copy shows that the ending is compared without regard to case: the two drops
    // give exactly one message, the one for notes.txt, and the copy is loaded.
    std::filesystem::copy_file(script, upper, std::filesystem::copy_options::overwrite_existing);
    ModalAnswers answers;
    drop(runtimeDir + "/notes.txt");
    drop(upper);
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Extenção do arquivo deve ser .tvk"});
    EXPECT_FALSE(Checked(*form, "C_Tb"));
}

// Qt's own parts of a dialog (buttons, the folder box, the columns) speak like the window, and the
// size, type and date columns show their titles and contents whole.
TEST_F(WindowTest, FileDialogsSpeakPortuguese) {
    ModalAnswers answers;
    answers.file = QString::fromStdString(runtimeDir + "/translated.tvk");
    // The dialog opens in the current folder: a long name there must not push the other columns
    // away or cut them.
    std::ofstream(runtimeDir + "/configuracao_da_loja_do_centro_para_os_leitores_do_caixa.tvk");
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(runtimeDir));
    answers.inspectFileDialog = [](QFileDialog& dialog) {
        auto* list = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        // Qt's file model reads the folder in the background, so the rows can come after the
        // dialog opens; measuring earlier would look at an empty list.
        ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
        Pause(100);
        const QHeaderView* header = list->header();
        const QAbstractItemModel& files = *list->model();
        for (int column = 0; column < header->count(); ++column) {
            // Each column has to be at least as wide as its title needs, and its right edge has to
            // lie inside the visible part of the list.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      list->viewport()->width())
                << column;
            // Contents are checked from column 1 on: the name column may cut the long name, the
            // others may not cut theirs.
            for (int row = 0; column > 0 && row < files.rowCount(list->rootIndex()); ++row) {
                const QString text = files.index(row, column, list->rootIndex()).data().toString();
                EXPECT_GT(header->sectionSize(column), list->fontMetrics().horizontalAdvance(text))
                    << text.toStdString();
            }
        }
    };
    form->Action("MI_Save")->trigger();
    QDir::setCurrent(before);
    ASSERT_EQ(answers.fileDialogs.size(), 1U);
    const QStringList& seen = answers.fileDialogs[0];
    for (const char* text : {"&Salvar", "Cancelar", "Procurar em:", "&Nome do arquivo:"}) {
        EXPECT_TRUE(seen.contains(text)) << text << " not in " << seen.join(" | ").toStdString();
    }
    // The list compares whole texts, so Cancelar does not count as Cancel.
    for (const char* text : {"&Save", "Cancel", "Look in:"}) {
        EXPECT_FALSE(seen.contains(text)) << text;
    }
}

// The desktop's opener replaced by one that writes down the file it was given and ends with
// xdg-open's status (3: no program for the file).
class StandInOpener {
public:
    explicit StandInOpener(const std::string& folder, int status = 0)
        : folder_(folder), path_(getenv("PATH")) {
        std::filesystem::create_directories(folder_);
        const std::string script = folder_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\nexit " << status
                              << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (folder_ + ":" + path_).c_str(), 1);
    }
    ~StandInOpener() {
        setenv("PATH", path_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string Opened() const {
        std::ifstream file(folder_ + "/xdg-open.opened");
        return std::string((std::istreambuf_iterator<char>(file)), {});
    }

private:
    std::string folder_;
    std::string path_;
};

// The build puts each model's sheet beside the manual: "Especificação" opens the one of the
// reader attached, from wherever the window runs.
TEST_F(ReaderWindowTest, TheReadersDataSheetOpens) {
    Plug(0x0652);
    ModalAnswers answers;
    StandInOpener opener(runtimeDir + "/opener");
    const QString before = QDir::currentPath();
    // The current folder is moved away from the program, so the sheet is found only if the search
    // does not depend on it.
    QDir::setCurrent(QString::fromStdString(runtimeDir));
    form->Action("MI_Espc")->trigger();
    const bool opened = WaitFor([&] { return !opener.Opened().empty(); });
    // Put back before the ASSERT, which would leave the test at once and keep the changed folder
    // for the tests that follow.
    QDir::setCurrent(before);
    ASSERT_TRUE(opened) << "no opener started";
    EXPECT_EQ(opener.Opened(),
              (std::filesystem::path(KARDIV_MANUAL).parent_path() / "Especificacao_VRK652Kdv.pdf")
                  .string());
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(WindowTest, HelpDocumentsAndAbout) {
    ModalAnswers answers;
    {
        // Run from anywhere, F1 finds the manual the build put beside the program's folder.
        StandInOpener opener(runtimeDir + "/opener");
        const QString before = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(runtimeDir));
        TypeKey(67); // F1
        const bool opened = WaitFor([&] { return !opener.Opened().empty(); });
        QDir::setCurrent(before);
        ASSERT_TRUE(opened) << "no opener started";
        EXPECT_EQ(opener.Opened(), KARDIV_MANUAL);
        EXPECT_TRUE(answers.messages.empty());
    }
    {
        // A desktop with no program for PDF files: its opener's failure reaches the window.
        StandInOpener opener(runtimeDir + "/opener", 3);
        TypeKey(67); // F1
        ASSERT_TRUE(WaitFor([&] { return !answers.messages.empty(); }));
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Erro pdf 31"});
        EXPECT_EQ(opener.Opened(), KARDIV_MANUAL);
    }
    form->Action("MI_Sobre")->trigger();
    ASSERT_EQ(answers.windows.size(), 1U);
    EXPECT_EQ(answers.windows[0].front(), "Sobre");
    EXPECT_TRUE(answers.windows[0].contains("Kardiv V1.5"));
}

// The keyboard layout test reads the X server's own layout.
TEST_F(WindowTest, KeyboardLayoutTestShowsWhatThisDisplayTypes) {
    ModalAnswers answers;
    QAction* check = form->Action("MI_Layout");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Testar layout do teclado");
    // The layout belongs to the X server, so this sets it for the whole display. A US layout
    // differs from the ABNT2 keys of the reader, which gives the report a known difference to
    // show.
    ASSERT_EQ(std::system("setxkbmap -rules evdev -model pc105 -layout us"), 0);
    check->trigger();
    // The message is waited for, as it may come after the trigger has returned.
    ASSERT_TRUE(WaitFor([&] { return answers.messages.size() == 1; }));
    const std::string& box = answers.messages[0];
    // A search that may match only at position 0, so the box has to begin with this text.
    EXPECT_EQ(box.rfind("O leitor envia (teclas ABNT2):", 0), 0u) << box;
    EXPECT_NE(box.find("Este computador recebe (layout us):"), std::string::npos) << box;
    EXPECT_NE(box.find("Correção: ligar o Modo Inglês."), std::string::npos) << box;
}

TEST_F(WindowTest, SecondStartRaisesTheFirst) {
    SingleInstance instance("Kardiv");
    ASSERT_TRUE(instance.Serve(nullptr, [this] { form->BringToFront(); }));
    form->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(form->isMinimized());

    QProcess second;
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(EventWaitMs, &loop, &QEventLoop::quit);
    second.start(KARDIV_EXE, {});
    loop.exec();
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

// SIGTERM, SIGHUP or Ctrl-C end the window through its own teardown (a knock under way puts the
// lock keys back first), with 128 + the signal's number as shells report a signal.
TEST(WindowProcess, EndsOnASignalWithItsNumber) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // A runtime folder of its own: this copy must not find a running one to hand over to.
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(KARDIV_EXE, {});
        ASSERT_TRUE(window.waitForStarted());
        // Its window shown: the copy runs its event loop.
        QProcess shown;
        shown.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                                QString::number(window.processId())});
        ASSERT_TRUE(shown.waitForFinished(EventWaitMs)) << "no window shown";
        kill(static_cast<pid_t>(window.processId()), signal);
        ASSERT_TRUE(window.waitForFinished(EventWaitMs)) << "signal " << signal;
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(window.exitCode(), 128 + signal);
    }
}

} // namespace
} // namespace kardiv
