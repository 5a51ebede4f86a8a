/*
 * Feeds bytes and keystrokes to a CardMonitor and compares the five label captions, its line state
 * and what it asked of its host. A test presets the idle count, track count or window width in the
 * fake host, and the monitor reads them back through MonitorHost. Captions and line state carry
 * over from one call to the next within a test, so later expectations build on earlier input.
 */
#include "card_monitor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

class FakeHost : public MonitorHost {
public:
    int IdleTicks() const override { return idleTicks; }
    void ResetIdleTicks() override { idleTicks = 0; }
    int EnabledTrackCount() const override { return enabledTracks; }
    int WindowWidth() const override { return width; }
    void SetWindowWidth(int w) override { width = w; }
    void SetModelPictureLeft(int left) override { pictureLeft = left; }
    // Seven pixels a character; "&&" is one character on a label.
    int TextWidth(std::string_view caption) const override {
        // Each "&&" is two bytes of the caption but one drawn character, so "A&&" gives 7 * (3 -
        // 1) = 14 pixels. The search resumes two bytes on, so "&&&&" counts as two pairs and not
        // three.
        int ampersands = 0;
        for (std::size_t i = caption.find("&&"); i != std::string_view::npos;
             i = caption.find("&&", i + 2)) {
            ++ampersands;
        }
        return 7 * static_cast<int>(caption.size() - ampersands);
    }
    void FocusWindow() override { ++focusRequests; }

    int idleTicks = 0;
    int enabledTracks = 3;
    int width = 456;
    int pictureLeft = 456;
    int focusRequests = 0;
};

class CardMonitorTest : public testing::Test {
protected:
    CardMonitorTest() { monitor.SetLines({&lines[0], &lines[1], &lines[2], &lines[3], &lines[4]}); }

    void Receive(std::string_view bytes) {
        for (char c : bytes) {
            monitor.ShowReceivedByte(static_cast<std::uint8_t>(c));
        }
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const Control& line : lines) {
            captions.push_back(line.caption);
        }
        return captions;
    }

    Control lines[5];
    FakeHost host;
    // Declared after host because it is constructed from it, and members are built in declaration
    // order.
    CardMonitor monitor{host};
};

using Lines = std::vector<std::string>;

// An end character does not break the line at once. It sets LineBreakPending, and the next
// character that belongs to new data moves on, which is how CR and LF stay behind the "?" on line
// one.
TEST_F(CardMonitorTest, PutsEachTrackOnItsOwnLine) {
    Receive("%B123?\r\n;456?");
    EXPECT_EQ(Captions(), (Lines{"%B123?<CR><LF>", ";456?", "", "", ""}));
    EXPECT_EQ(monitor.MonitorLine, 2);
    EXPECT_TRUE(monitor.LineBreakPending);
}

TEST_F(CardMonitorTest, BreaksOnceForEachEndOfTrack) {
    host.enabledTracks = 5;
    // The literal is split because a hex escape swallows the hex digits that follow: "\x02A" would
    // be one character. A different end character joins the line just ended, as ETX does after
    // "?", but a second ETX in a row takes a line of its own.
    Receive("\x02"
            "A?\x03"
            "B?\r"
            "C\rD\x03\x03");
    EXPECT_EQ(Captions(), (Lines{"<STX>A?<ETX>", "B?<CR>", "C<CR>", "D<ETX>", "<ETX>"}));
}

TEST_F(CardMonitorTest, StartsAfreshAfterMoreLinesThanTracksOrAPause) {
    host.enabledTracks = 2;
    Receive("A?B?C");
    EXPECT_EQ(Captions(), (Lines{"A?", "B?", "C", "", ""}));
    host.width = 600;
    // The monitor already stands on line three with two tracks enabled, so this byte clears all
    // lines and restores the width. C itself still went to line three because line two did not
    // exceed the count.
    Receive("D");
    EXPECT_EQ(Captions(), (Lines{"D", "", "", "", ""}));
    EXPECT_EQ(host.width, 456);

    host.idleTicks = 3;
    Receive("E");
    EXPECT_EQ(Captions()[0], "DE");
    // Three idle ticks still continue the line; the fourth makes the next byte start afresh.
    host.idleTicks = 4;
    Receive("F");
    EXPECT_EQ(Captions()[0], "F");
    EXPECT_EQ(host.idleTicks, 0);
}

TEST_F(CardMonitorTest, ANulByteIsNotShownAndIsNoActivity) {
    host.idleTicks = 2;
    // The explicit length keeps the NUL inside the view; without it the text would end after "A".
    Receive(std::string_view("A\0&", 3));
    EXPECT_EQ(Captions()[0], "A&&");
    host.idleTicks = 2;
    monitor.ShowReceivedByte(0);
    EXPECT_EQ(host.idleTicks, 2);
    EXPECT_EQ(Captions()[0], "A&&");
}

// With five tracks enabled, line five does not exceed the count, so nothing is cleared and later
// breaks are ignored while text is appended.
TEST_F(CardMonitorTest, StaysOnLineFiveAfterFourBreaks) {
    host.enabledTracks = 5;
    Receive("1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(Captions(), (Lines{"1<LF>", "2<LF>", "3<LF>", "4<LF>", "5<LF>6<LF>7"}));
    EXPECT_EQ(monitor.MonitorLine, 5);
}

TEST(CardMonitor, ShowsReceivedBytesByName) {
    const struct {
        std::uint8_t b;
        const char* text;
    } cases[] = {{0, ""},        {1, "<SOH>"},   {9, "<TAB>"},  {13, "<CR>"}, {16, "<DLE>"},
                 {31, "<US>"},   {32, " "},      {0x26, "&&"},  {0x41, "A"},  {0x7F, "\x7F"},
                 {0x80, "<80>"}, {0xC7, "<C7>"}, {0xFF, "<FF>"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CardMonitor::ReceivedByteText(c.b), c.text) << int(c.b);
    }
}

TEST_F(CardMonitorTest, ShowsKeystrokesByTheMonitorColumn) {
    // Nine ticks are past the pause limit, so the first key starts afresh on line one and the
    // pending break set below is dropped.
    host.idleTicks = 9;
    monitor.LineBreakPending = true;
    for (int key : {96, 97, 98, int('B'), 13, 16, 112}) {
        monitor.ShowKeystroke(static_cast<std::uint16_t>(key), 0);
    }
    monitor.ShowKeystroke('7', ShiftBit);
    monitor.ShowKeystroke('C', CtrlBit);
    EXPECT_EQ(Captions(), (Lines{"`abB<ENTER>", "&&^C", "", "", ""}));
    // Seven keys from the loop and two after it: focus is requested even for 16 and 112, which add
    // no text.
    EXPECT_EQ(host.focusRequests, 9);
    EXPECT_EQ(host.idleTicks, 0);
}

TEST_F(CardMonitorTest, IgnoredKeysAreNoActivity) {
    monitor.ShowKeystroke('A', 0);
    host.idleTicks = 7;
    monitor.ShowKeystroke(37, 0);
    EXPECT_EQ(host.idleTicks, 7);
    EXPECT_EQ(Captions()[0], "A");
    monitor.ShowKeystroke('B', 0);
    EXPECT_EQ(Captions()[0], "B");
}

TEST_F(CardMonitorTest, WidensTheWindowAndSlidesThePicture) {
    const struct {
        int width;
        std::size_t chars; // on one line, 7 px each
        int newWidth;
        int pictureLeft;
    } cases[] = {
        {456, 10, 456, 456},                       // fits
        {456, 61, 490, 398},                       // 456 - 1.7 * 34 = 398.2
        {461, 1, 461, 448},                        // 447.5 rounds to even
        {471, 1, 471, 430},                        // 430.5 rounds to even
        {690, 94, 724, 0},                         // covers the settings from 724 on
        {723, 1, 723, 2},                          // 1.7
        {990, 200, 1024, 0}, {1024, 200, 1024, 0}, // no wider than about 1000
    };
    // A call widens by one step of 34 pixels however far the text overruns: 200 characters need
    // 1400 pixels, yet 990 becomes just 1024. The picture position follows from the new width and
    // stops at 0.
    for (const auto& c : cases) {
        host.width = c.width;
        lines[0].caption = std::string(c.chars, 'x');
        monitor.FitMonitorWidth();
        EXPECT_EQ(host.width, c.newWidth) << c.width << " " << c.chars;
        EXPECT_EQ(host.pictureLeft, c.pictureLeft) << c.width << " " << c.chars;
    }
}

TEST_F(CardMonitorTest, ResetClearsModesAndLineState) {
    monitor.HidMonitorOn = true;
    monitor.VcpMonitorOn = true;
    // Leaves the monitor on line two with a break pending, so both line checks below can fail if
    // Reset skips them.
    Receive("A\nB?");
    monitor.Reset();
    EXPECT_FALSE(monitor.HidMonitorOn);
    EXPECT_FALSE(monitor.VcpMonitorOn);
    EXPECT_EQ(monitor.MonitorLine, 1);
    EXPECT_FALSE(monitor.LineBreakPending);
}

} // namespace
} // namespace kardiv
