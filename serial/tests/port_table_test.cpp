/*
 * Checks the port table, which ties numbers to names and device paths, and the helpers that pack
 * line flags and accept baud rates. The table outlives a single test, so the tests that fill it
 * clear the whole range before they end.
 */
#include "comm_state.h"
#include "port_table.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(PortTable, NamesAndNumbers) {
    EXPECT_EQ(PortName(1), "COM1");
    EXPECT_EQ(PortName(9), "COM9");
    // From 10 on the name needs the device prefix; COM9 is the last plain one.
    EXPECT_EQ(PortName(10), "\\\\.\\COM10");
    struct Case {
        const char* name;
        int port;
    };
    for (const Case c : {Case{"COM7", 7}, Case{"com7", 7}, Case{"\\\\.\\COM12", 12},
                         Case{"COM99", 99}, Case{"COM0", 0}, Case{"COM100", 0}, Case{"COM", 0},
                         Case{"COM1a", 0}, Case{"/dev/ttyUSB0", 0}, Case{"", 0}}) {
        EXPECT_EQ(PortNumberFromName(c.name), c.port) << c.name;
    }
}

TEST(PortTable, PathsTakeTheLowestFreeNumberAndKeepIt) {
    SetPortPath(1, "/dev/ttyS0");
    EXPECT_EQ(UsePortPath("/dev/pts/5"), 2);
    EXPECT_EQ(UsePortPath("/dev/pts/6"), 3);
    EXPECT_EQ(UsePortPath("/dev/pts/5"), 2);
    EXPECT_EQ(FindPortByPath("/dev/pts/6"), 3);
    EXPECT_EQ(PortPath(3), "/dev/pts/6");
    ClearPortPath(2);
    // Number 2 was just cleared and lies below 3, so the new path gets it.
    EXPECT_EQ(UsePortPath("/dev/pts/7"), 2);
    // A COM name carries its own number and skips the search for a free one.
    EXPECT_EQ(UsePortPath("COM42"), 42);
    EXPECT_EQ(UsePortPath(""), 0);
    EXPECT_EQ(PortPath(0), "");
    for (int n = FirstPort; n <= LastPort; ++n) {
        ClearPortPath(n);
    }
}

TEST(PortTable, TableFullGivesNoPort) {
    for (int n = FirstPort; n <= LastPort; ++n) {
        SetPortPath(n, "/dev/x" + std::to_string(n));
    }
    EXPECT_EQ(UsePortPath("/dev/other"), 0);
    for (int n = FirstPort; n <= LastPort; ++n) {
        ClearPortPath(n);
    }
}

TEST(CommState, FlagWordRoundTripsAndDropsTheHighBits) {
    const CommFlags all = UnpackCommFlags(0xFFFFFFFF);
    EXPECT_EQ(all.fDtrControl, 3);
    EXPECT_EQ(all.fRtsControl, 3);
    // Only the low 15 bits have a field, so bits 15 to 31 are lost.
    EXPECT_EQ(PackCommFlags(all), 0x7FFFu);
    for (std::uint32_t word : {0x0000u, 0x0001u, 0x1011u, 0x2022u, 0x4300u, 0x0C84u}) {
        EXPECT_EQ(PackCommFlags(UnpackCommFlags(word)), word) << word;
    }
    CommFlags f;
    f.fRtsControl = 2;
    f.fDtrControl = 1;
    f.fInX = 1;
    // RTS 2 lands at bit 12 (0x2000), DTR 1 at bit 4 (0x0010) and fInX at bit 9 (0x0200).
    EXPECT_EQ(PackCommFlags(f), 0x2000u | 0x0010u | 0x0200u);
}

TEST(CommState, TheTwentyOneRates) {
    int accepted = 0;
    for (int baud = 0; baud <= 6000000; ++baud) {
        accepted += IsSupportedBaudRate(baud);
    }
    EXPECT_EQ(accepted, 21);
    EXPECT_TRUE(IsSupportedBaudRate(110));
    EXPECT_TRUE(IsSupportedBaudRate(6000000));
    EXPECT_FALSE(IsSupportedBaudRate(-9600));
}

} // namespace
} // namespace kardiv
