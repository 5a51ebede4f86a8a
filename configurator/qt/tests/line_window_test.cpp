// The line window opened from the main window's menu, with eight reader stand-ins announced to
// the device watch at once: one silent, one pulled out mid-write. Each tile is checked through
// the model and through its widgets, and the window is kept as pictures at 1366x768 and on a
// small screen.
#include "line_window.h"
#include "sim_process.h"
#include "virtual_reader.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;
constexpr int UnusedPort = 98; // the stand-ins' own mapping; the watch picks the ports
constexpr int Readers = 8;
// Slot numbers count from 1, as in the port names, so slot 4 is tiles[3] and sims[3].
constexpr int Silent = 4;
constexpr int Pulled = 6;

class LineWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the fixture is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = std::filesystem::path(runtimeDir) / "line";
        std::filesystem::create_directories(folder);
        std::ofstream map(folder / "slots.txt");
        for (int i = 1; i <= Readers; ++i) {
            // Writes lines such as "1-3.4 = Encaixe 4". The left side has to equal the port
            // PlugAll announces, or the tile would not get the socket name the test expects.
            map << "1-3." << i << " = Encaixe " << i << '\n';
        }
    }
    void TearDown() override {
        // Announcements go before the processes whose paths they carry, and both before the base
        // class tears down.
        plugged.clear();
        sims.clear();
        WindowTest::TearDown();
    }

    // Null when the menu entry brought no window or the window was not exposed in time, so callers
    // assert on the result before using it.
    LineWindow* Open() {
        form->Action("MI_Linha")->trigger();
        LineWindow* line = form->Line();
        return line != nullptr && QTest::qWaitForWindowExposed(line) ? line : nullptr;
    }
    void Fill(LineWindow& line) {
        // The first of each pair is the field's object name and must match exactly, since
        // findChild returns null for an unknown name.
        const std::pair<const char*, std::string> fields[] = {
            {"E_Script", Samples + "/hid-english.tvk"},
            {"E_Registro", (folder / "station.sqlite").string()},
            {"E_Encaixes", (folder / "slots.txt").string()},
            {"E_Estacao", "bancada"},
            {"E_Lote", "L-9"},
            {"E_Operador", "Ana"}};
        for (const auto& [name, text] : fields) {
            line.findChild<QLineEdit*>(name)->setText(QString::fromStdString(text));
        }
    }
    void PlugAll() {
        for (int i = 1; i <= Readers; ++i) {
            std::vector<std::string> options = {"--model", "652"};
            // These two options produce the two bad endings the test expects: slot 4 fails because
            // the reader does not respond, and slot 6 is interrupted.
            if (i == Silent) {
                options.push_back("--no-echo");
            } else if (i == Pulled) {
                options.insert(options.end(), {"--hangup-after", "1"});
            }
            sims.push_back(std::make_unique<testing::SimProcess>(UnusedPort, options));
        }
        for (int i = 1; i <= Readers; ++i) {
            plugged.push_back(std::make_unique<TVirtualReaderAnnouncement>(
                TVirtualReader{TestVid, 0x0652, 0x0150, "LN0" + std::to_string(i),
                               sims[i - 1]->path, 0, "1-3." + std::to_string(i)}));
        }
    }
    void Shot(QWidget& window, const QString& name) {
        // Lets a pending resize and repaint run before the window is grabbed.
        Pause(100);
        const QString dir = QStringLiteral(KARDIV_SCREENSHOT_DIR);
        // Saving a picture does not create missing folders.
        QDir().mkpath(dir);
        window.grab().save(dir + "/" + name + ".png");
    }
    static QString TileText(QWidget* tile, const char* label) {
        return tile->findChild<QLabel*>(label)->text();
    }

    std::filesystem::path folder;
    std::vector<std::unique_ptr<testing::SimProcess>> sims;
    // Declared after sims, so that default destruction, which runs in reverse, also drops the
    // announcements first.
    std::vector<std::unique_ptr<TVirtualReaderAnnouncement>> plugged;
};

TEST_F(LineWindowTest, ALineOfEightReadersFromStartToStop) {
    LineWindow* line = Open();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->windowTitle(), QString::fromUtf8("Linha de produção"));
    auto* start = line->findChild<QPushButton*>("B_Iniciar");
    auto* stop = line->findChild<QPushButton*>("B_Parar");
    EXPECT_EQ(start->text(), "Iniciar");
    EXPECT_EQ(stop->text(), "Parar");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    // A form without a script is refused in words, and nothing starts.
    start->click();
    EXPECT_FALSE(line->Model().Running());
    EXPECT_FALSE(line->findChild<QLabel*>("L_Recusa")->text().isEmpty());

    Fill(*line);
    start->click();
    ASSERT_TRUE(line->Model().Running()) << line->Model().Refusal();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(line->findChild<QLineEdit*>("E_Script")->isEnabled());
    // A running line also shows in the main window's model and takes its programming button away.
    EXPECT_TRUE(Model().LineRunning());
    EXPECT_FALSE(form->Widget("SB_Prog")->isEnabled());

    PlugAll();
    // Waits for the sum of all three endings, because done alone never reaches 8: six readers
    // finish, one fails and one is interrupted.
    ASSERT_TRUE(WaitFor([&] {
        const LineTally tally = line->Model().View().tally;
        return tally.done + tally.failed + tally.interrupted == Readers;
    })) << TallyText(line->Model().View().tally);
    Pause(300); // the queued redraw of the last event
    line->resize(1366, 768);
    Shot(*line, "line-1366x768");
    line->resize(800, 600);
    Shot(*line, "line-800x600");

    stop->click();
    // Stopping may end after the click returns, so both the model and the button are polled.
    ASSERT_TRUE(WaitFor([&] { return !line->Model().Running() && start->isEnabled(); }));
    EXPECT_FALSE(Model().LineRunning());
    EXPECT_TRUE(line->findChild<QLineEdit*>("E_Script")->isEnabled());

    // Taken after the stop, so the model's tiles and the widgets are compared in their final
    // state.
    const LineView view = line->Model().View();
    // Fatal on a mismatch, because the loop below indexes the tiles by slot.
    ASSERT_EQ(view.tiles.size(), static_cast<std::size_t>(Readers));
    for (int i = 1; i <= Readers; ++i) {
        SCOPED_TRACE(i);
        const LineTile& tile = view.tiles[i - 1];
        // Widget and model tile share the same index, which lets each label be checked against its
        // own tile.
        QWidget* shown = line->Tile(i - 1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(tile.socket, "Encaixe " + std::to_string(i)); // in slot order
        EXPECT_EQ(tile.serial, "LN0" + std::to_string(i));
        EXPECT_EQ(tile.model, "VRK-652");
        const SocketState wanted = i == Silent   ? SocketState::Failed
                                   : i == Pulled ? SocketState::Interrupted
                                                 : SocketState::Done;
        EXPECT_EQ(tile.state, wanted);
        EXPECT_EQ(TileText(shown, "socket").toStdString(), tile.socket);
        EXPECT_EQ(TileText(shown, "state").toStdString(), tile.stateWord);
        EXPECT_EQ(TileText(shown, "reader").toStdString(), "VRK-652  " + tile.serial);
        EXPECT_EQ(TileText(shown, "reason").toStdString(), tile.reason);
        EXPECT_EQ(TileText(shown, "action").toStdString(), tile.action);
        EXPECT_EQ(TileText(shown, "time").toStdString(), tile.time);
        // fromRgb ignores any alpha in the tile's value and yields an opaque colour.
        EXPECT_EQ(shown->palette().color(QPalette::Window), QColor::fromRgb(tile.colour));
    }
    // The loop only shows that labels and model agree; these lines pin the actual words for the
    // two bad endings.
    EXPECT_EQ(view.tiles[Silent - 1].reason, "O leitor não responde.");
    EXPECT_EQ(view.tiles[Silent - 1].action, "Desconecte o leitor e conecte-o de novo.");
    EXPECT_EQ(view.tiles[Pulled - 1].stateWord, "interrompido");
    EXPECT_EQ(line->findChild<QLabel*>("L_Contagem")->text().toStdString(), TallyText(view.tally));
    // Everyone but the silent and the pulled reader: 8 - 2 = 6.
    EXPECT_EQ(view.tally.done, Readers - 2);
    EXPECT_EQ(line->findChild<QLabel*>("L_Registro")->text(), "registro local");
}

// Closing the window ends the line as "Parar" does, and the main window's reader buttons come
// back.
TEST_F(LineWindowTest, ClosingTheWindowStopsTheLine) {
    // No reader is plugged here, so the line is closed while running with nothing to write.
    LineWindow* line = Open();
    ASSERT_NE(line, nullptr);
    Fill(*line);
    line->findChild<QPushButton*>("B_Iniciar")->click();
    ASSERT_TRUE(line->Model().Running()) << line->Model().Refusal();
    ASSERT_TRUE(Model().LineRunning());
    // The window object is still used below, so the test relies on close() not deleting it.
    line->close();
    ASSERT_TRUE(WaitFor([&] { return !Model().LineRunning(); }));
    EXPECT_FALSE(line->Model().Running());
    // The model must also have recorded an end, beyond no longer running.
    ASSERT_TRUE(line->Model().End().has_value());
}

} // namespace
} // namespace kardiv
