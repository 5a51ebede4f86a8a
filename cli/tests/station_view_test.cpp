// The station's live view: the slot board's lines, and how a terminal gets them drawn in place
// below the unit lines while a log gets the unit lines alone.
#include "live_board.h"
#include "slot_board.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kardiv {
namespace {

TEST(SlotBoard, OneLinePerPlaceInTheOrderReadersFirstCame) {
    SlotBoard board;
    EXPECT_TRUE(board.Set("slot 2", SocketState::Waiting, "VRK-652 A1"));
    EXPECT_TRUE(board.Set("1-2.4", SocketState::Knocking, "VRN-418 B2"));
    EXPECT_TRUE(board.Set("slot 2", SocketState::Programming, "VRK-652 A1"));
    EXPECT_FALSE(board.Set("slot 2", SocketState::Programming, "VRK-652 A1"));
    EXPECT_TRUE(board.Set("1-2.4", SocketState::Interrupted, "VRN-418 B2"));
    const std::vector<std::string> expected = {
        "slot 2  programming  VRK-652 A1",
        "1-2.4   interrupted  VRN-418 B2",
    };
    EXPECT_EQ(board.Lines(), expected);

    // The next reader in that socket takes its line; the last outcome stood until then.
    EXPECT_TRUE(board.Set("slot 2", SocketState::Waiting, "VRK-652 A7"));
    EXPECT_EQ(board.Lines().front(), "slot 2  waiting      VRK-652 A7");
}

TEST(LiveBoard, TerminalRedrawsTheBoardBelowTheUnitLines) {
    struct Case {
        bool terminal;
        const char* expected;
    } cases[] = {
        {true, "a\nb\n"
               "\x1b[2F\x1b[Ja\nB\n"
               "\x1b[2F\x1b[Junit one\na\nB\n"
               "ended\n"},
        {false, "unit one\nended\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        LiveBoard live(out, c.terminal);
        live.Draw({"a", "b"});
        live.Draw({"a", "B"});
        live.Print("unit one", {"a", "B"});
        live.Leave();
        out << "ended\n";
        EXPECT_EQ(out.str(), c.expected) << c.terminal;
    }
}

} // namespace
} // namespace kardiv
