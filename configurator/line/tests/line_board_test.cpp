// The board kept from the station's events, fed as the engine tells them.
#include "line_board.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

// A unit as named before its end; the result, reason code and duration are left for Ended to fill
// in.
UnitRecord Named(const std::string& slot, const std::string& serial) {
    UnitRecord unit;
    unit.slot = slot;
    unit.serial = serial;
    unit.model = "VRK-652";
    unit.port = "COM3";
    return unit;
}

// Takes the unit by value, so it fills in and returns its own copy.
UnitRecord Ended(UnitRecord unit, UnitResult result, const std::string& code, int ms) {
    unit.result = result;
    unit.reasonCode = code;
    unit.durationMs = ms;
    return unit;
}

TEST(LineBoard, AReaderPluggedAgainStartsAfreshOnItsTile) {
    int changes = 0;
    LineBoard board([&] { ++changes; });
    UnitTally tally;
    board.Step(Named("Encaixe 1", "A1"), UnitStep::Knocking);
    tally.Count(UnitResult::Failed);
    // For 1430 ms the tile's time is cut to tenths, hence "1,4 s" below, and "no-answer" is looked
    // up in the reason table.
    board.Ended(Ended(Named("Encaixe 1", "A1"), UnitResult::Failed, "no-answer", 1430), tally, 0);
    LineTile tile = board.View().tiles.at(0);
    EXPECT_EQ(tile.stateWord, "falhou");
    EXPECT_EQ(tile.reason, "O leitor não responde.");
    EXPECT_EQ(tile.time, "1,4 s");

    // Another serial in the same slot: the tile stands at a failed state, which is past Done, so
    // Step blanks the old reason, action and time and TileOf takes the new serial.
    board.Step(Named("Encaixe 1", "A2"), UnitStep::Waiting);
    tile = board.View().tiles.at(0);
    EXPECT_EQ(tile.stateWord, "aguardando");
    EXPECT_EQ(tile.serial, "A2");
    EXPECT_EQ(tile.reason, "");
    EXPECT_EQ(tile.action, "");
    EXPECT_EQ(tile.time, "");
    EXPECT_EQ(board.View().tiles.size(), 1u);
    // One callback each for the two Steps and the Ended; View adds none.
    EXPECT_EQ(changes, 3);
}

TEST(LineBoard, TheRecordsStateSaysWhereTheUnitsAre) {
    // With nothing spooled, the kind of record decides the text; with units waiting, their number
    // does, and 1 against 3 covers singular and plural.
    const struct {
        const char* record;
        std::size_t spooled;
        const char* text;
    } cases[] = {
        {"/data/station.sqlite", 0, "registro local"},
        {"host=db.example dbname=line", 0, "servidor alcançado"},
        {"host=db.example dbname=line", 1, "1 unidade no spool"},
        {"host=db.example dbname=line", 3, "3 unidades no spool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty callback, which Change must skip.
        LineBoard board({});
        board.Began(c.record);
        UnitTally tally;
        tally.Count(UnitResult::Done);
        board.Ended(Ended(Named("1", "A1"), UnitResult::Done, "", 900), tally, c.spooled);
        EXPECT_EQ(board.View().record.text, c.text);
        // Closed sets the spool count again and rebuilds the text, so the same words must survive
        // it.
        board.Closed({tally, c.spooled, ""});
        EXPECT_EQ(board.View().record.text, c.text);
        EXPECT_EQ(board.View().notices.back(),
                  "Linha encerrada: 1 feitos, 0 falharam, 0 interrompidos, 0 pulados.");
    }
}

} // namespace
} // namespace kardiv
