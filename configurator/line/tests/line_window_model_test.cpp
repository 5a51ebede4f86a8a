// The line window's model against reader stand-ins on pseudo-terminals, plugged in through an
// arrival list the test holds, written from a script as the command line's station writes them:
// the tiles, the tally and the record's units as the window would show them.
#include "line_window_model.h"
#include "plugged_readers.h"
#include "record_file_test.h"
#include "script_program.h"
#include "sim_process.h"
#include "station_record.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

using testing::PluggedReaders;

class LineWindowModelTest : public RecordFileTest {
protected:
    void SetUp() override {
        RecordFileTest::SetUp();
        slots = (folder / "slots.txt").string();
        std::ofstream(slots) << "1-2.1 = Encaixe 1\n1-2.2 = Encaixe 2\n1-2.3 = Encaixe 3\n"
                                "1-2.10 = Encaixe 10\n";
        model.form.script = Samples + "/hid-english.tvk";
        model.form.record = path;
        model.form.slots = slots;
        model.form.station = "bancada";
        model.form.lot = "L-7";
        model.form.operatorName = "Ana";
    }

    // False when the board did not come to hold what wanted wants within a minute.
    bool WaitUntil(const std::function<bool(const LineView&)>& wanted) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1),
                                 [&] { return wanted(model.View()); });
    }

    static const LineTile* TileAt(const LineView& view, const std::string& socket) {
        for (const LineTile& tile : view.tiles) {
            if (tile.socket == socket) {
                return &tile;
            }
        }
        return nullptr;
    }

    std::string slots;
    PluggedReaders readers;

private:
    void Changed() {
        { const std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;

protected:
    LineWindowModel model{
        readers, [](const ScriptLines& script) { return std::make_unique<ScriptProgram>(script); },
        LockKeys{}, [this] { Changed(); }};
};

// A hub's readers: one done, one its firmware refuses, one silent, one pulled out mid-write; the
// line stopped then ends with the tally, and the record holds every unit with the form's lot.
TEST_F(LineWindowModelTest, TilesTallyAndRecordOfALine) {
    testing::SimProcess done(3, {"--model", "652"});
    testing::SimProcess old(4, {"--model", "652", "--revision", "0130"});
    testing::SimProcess silent(5, {"--model", "652", "--no-echo"});
    testing::SimProcess pulled(6, {"--model", "652", "--hangup-after", "1"});
    EXPECT_TRUE(model.StartButton().enabled);
    EXPECT_EQ(model.StartButton().caption, "Iniciar");
    ASSERT_TRUE(model.Start()) << model.Refusal();
    EXPECT_TRUE(model.Running());
    EXPECT_FALSE(model.StartButton().enabled);
    EXPECT_TRUE(model.StopButton().enabled);
    EXPECT_EQ(model.StopButton().caption, "Parar");
    EXPECT_FALSE(model.FormEnabled());
    EXPECT_FALSE(model.Start());

    readers.Plug(pulled, 6, "L04", 0x0150, "1-2.10");
    readers.Plug(silent, 5, "L03", 0x0150, "1-2.3");
    readers.Plug(old, 4, "L02", 0x0130, "1-2.2");
    readers.Plug(done, 3, "L01", 0x0150, "1-2.1");
    ASSERT_TRUE(WaitUntil([](const LineView& v) {
        return v.tally.done + v.tally.failed + v.tally.interrupted == 4;
    }));
    model.Stop();
    EXPECT_FALSE(model.StopButton().enabled);
    model.Join();
    EXPECT_FALSE(model.Running());
    EXPECT_TRUE(model.StartButton().enabled);

    const LineView view = model.View();
    ASSERT_EQ(view.tiles.size(), 4u);
    const struct {
        const char* socket;
        const char* serial;
        SocketState state;
        const char* word;
        std::uint32_t colour;
        const char* reason;
        const char* action;
    } tiles[] = {
        {"Encaixe 1", "L01", SocketState::Done, "feito", 0x2E7D32, "", ""},
        {"Encaixe 2", "L02", SocketState::Failed, "falhou", 0xC62828,
         "O firmware do leitor não aceita as configurações do script.",
         "Separe o leitor para atualizar o firmware."},
        {"Encaixe 3", "L03", SocketState::Failed, "falhou", 0xC62828, "O leitor não responde.",
         "Desconecte o leitor e conecte-o de novo."},
        {"Encaixe 10", "L04", SocketState::Interrupted, "interrompido", 0xEF6C00,
         "O leitor foi desconectado durante a gravação.",
         "Conecte-o de novo para gravá-lo outra vez."},
    };
    for (std::size_t i = 0; i < std::size(tiles); ++i) {
        SCOPED_TRACE(tiles[i].socket);
        const LineTile& tile = view.tiles[i]; // in slot order
        EXPECT_EQ(tile.socket, tiles[i].socket);
        EXPECT_EQ(tile.serial, tiles[i].serial);
        EXPECT_EQ(tile.model, "VRK-652");
        EXPECT_EQ(tile.state, tiles[i].state);
        EXPECT_EQ(tile.stateWord, tiles[i].word);
        EXPECT_EQ(tile.colour, tiles[i].colour);
        EXPECT_EQ(tile.reason, tiles[i].reason);
        EXPECT_EQ(tile.action, tiles[i].action);
        EXPECT_TRUE(tile.time.ends_with(" s")) << tile.time;
    }
    EXPECT_EQ(view.tally.done, 1);
    EXPECT_EQ(view.tally.failed, 2);
    EXPECT_EQ(view.tally.interrupted, 1);
    EXPECT_EQ(view.tally.skipped, 0);
    EXPECT_GT(view.tally.unitsPerHour, 0.0);
    EXPECT_EQ(view.record.record, path);
    EXPECT_FALSE(view.record.server);
    EXPECT_EQ(view.record.text, "registro local");
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices.back(),
              "Linha encerrada: 1 feitos, 2 falharam, 1 interrompidos, 0 pulados.");
    ASSERT_TRUE(model.End());
    EXPECT_FALSE(model.End()->stopped);
    EXPECT_EQ(model.End()->tally.tally.Text(), "1 done, 2 failed, 1 interrupted, 0 skipped");

    std::map<std::string, UnitRecord> units;
    StationRecord record(path, StationRecord::Mode::Existing);
    record.VisitUnits({}, [&](const UnitRecord& unit) { units[unit.serial] = unit; });
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units["L01"].result, UnitResult::Done);
    EXPECT_EQ(units["L02"].reasonCode, "gate-refused");
    EXPECT_EQ(units["L03"].reasonCode, "no-answer");
    EXPECT_EQ(units["L04"].reasonCode, "unplugged");
    for (const auto& [serial, unit] : units) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(unit.station, "bancada");
        EXPECT_EQ(unit.lot, "L-7");
        EXPECT_EQ(unit.operatorName, "Ana");
        EXPECT_EQ(unit.script, "hid-english.tvk");
    }
}

// Stopped with no reader at work, the line ends at once and can start again on the same form.
TEST_F(LineWindowModelTest, AStoppedLineEndsAndStartsAgain) {
    ASSERT_TRUE(model.Start()) << model.Refusal();
    model.Stop();
    model.Join();
    EXPECT_FALSE(model.Running());
    ASSERT_TRUE(model.End());
    EXPECT_TRUE(model.End()->allDone);
    EXPECT_TRUE(model.View().tiles.empty());
    ASSERT_TRUE(model.Start()) << model.Refusal();
    model.Stop();
    model.Join();
    EXPECT_FALSE(model.Running());
}

// Stopped while a reader is at work, the line takes no reader any more and the one at work
// finishes its unit, which the record holds.
TEST_F(LineWindowModelTest, StoppingLetsTheReaderAtWorkFinish) {
    testing::SimProcess silent(3, {"--model", "652", "--no-echo"});
    testing::SimProcess later(4, {"--model", "652"});
    ASSERT_TRUE(model.Start()) << model.Refusal();
    readers.Plug(silent, 3, "S01", 0x0150, "1-2.1");
    ASSERT_TRUE(WaitUntil([](const LineView& v) {
        return !v.tiles.empty() && v.tiles[0].state == SocketState::Knocking;
    }));
    model.Stop();
    readers.Plug(later, 4, "S02", 0x0150, "1-2.2");
    model.Join();
    const LineView view = model.View();
    ASSERT_EQ(view.tiles.size(), 1u) << "a reader was taken after the stop";
    EXPECT_EQ(view.tiles[0].stateWord, "falhou");
    EXPECT_EQ(view.tally.failed, 1);
    std::vector<std::string> serials;
    StationRecord record(path, StationRecord::Mode::Existing);
    record.VisitUnits({}, [&](const UnitRecord& unit) { serials.push_back(unit.serial); });
    EXPECT_EQ(serials, std::vector<std::string>{"S01"});
}

// A bad form starts nothing: no thread, no record file, its refusal in Portuguese.
TEST_F(LineWindowModelTest, ABadFormStartsNothing) {
    const struct {
        const char* name;
        void (*change)(LineForm&);
        const char* refusal; // its start
    } cases[] = {
        {"no script", [](LineForm& f) { f.script = ""; }, "Escolha o script (.tvk) da linha."},
        {"slot map unreadable", [](LineForm& f) { f.slots += ".gone"; },
         "O mapa de encaixes não pôde ser usado: "},
        {"password in the server's text",
         [](LineForm& f) { f.record = "postgresql://line:secret@db.example/line"; },
         "A conexão do servidor contém uma senha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineForm good = model.form;
        c.change(model.form);
        EXPECT_FALSE(model.Start());
        EXPECT_EQ(model.Refusal().rfind(c.refusal, 0), 0u) << model.Refusal();
        EXPECT_FALSE(model.Running());
        EXPECT_TRUE(model.StartButton().enabled);
        EXPECT_FALSE(model.End());
        EXPECT_FALSE(std::filesystem::exists(path));
        model.form = good;
    }
}

} // namespace
} // namespace kardiv
