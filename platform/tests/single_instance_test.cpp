/*
 * Checks the two decisions that need no running copy or window: whether two executable names
 * match, and whether a system version locks the foreground.
 */
#include "single_instance.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(SingleInstance, ImageNamesMatchIgnoringAsciiCaseOnly) {
    struct Case {
        const char* running;
        bool same;
    };
    // The whole name has to match, so a missing letter or a trailing space is enough to differ.
    for (const Case c :
         {Case{"Kardiv.exe", true}, Case{"KARDIV.EXE", true}, Case{"kardiv.exe", true},
          Case{"Kardiv2.exe", false}, Case{"Kardiv.ex", false}, Case{"Kardiv.exe ", false},
          Case{"", false}, Case{"K\xc3\x81RDIV.EXE", false}}) {
        EXPECT_EQ(SameImageName(c.running, "Kardiv.exe"), c.same) << c.running;
    }
    // Letters beyond ASCII keep their case.
    EXPECT_FALSE(SameImageName("\xc3\xa1.exe", "\xc3\x81.exe"));
}

TEST(SingleInstance, ForegroundLockByPlatformAndVersion) {
    struct Case {
        unsigned platform, major, minor;
        bool locks;
    };
    // The lock starts at 5.0 on PlatformNT but at 4.10 on PlatformWindows, so the minor version
    // counts there. An unknown platform has none, even at 10.0.
    for (const Case c : {Case{PlatformNT, 4, 0, false}, Case{PlatformNT, 5, 0, true},
                         Case{PlatformNT, 10, 0, true}, Case{PlatformWindows, 4, 0, false},
                         Case{PlatformWindows, 4, 10, true}, Case{PlatformWindows, 5, 0, true},
                         Case{0, 10, 0, false}}) {
        EXPECT_EQ(SystemLocksForeground(c.platform, c.major, c.minor), c.locks)
            << c.platform << " " << c.major << "." << c.minor;
    }
}

} // namespace
} // namespace kardiv
