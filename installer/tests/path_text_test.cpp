/*
 * Tables of Windows paths run through NormalisePath, which gives a path one spelling, and
 * LiesInside, which decides containment on such spellings whatever their case. A mismatch prints
 * its path, because the rows share one assertion.
 */
#include "path_text.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(NormalisePath, ResolvesDotsAndSeparatorsTheWayWindowsDoes) {
    // At a drive root ".." has nothing left to remove: in the fourth row the first one takes "a"
    // and the other two are dropped. A final backslash goes too, except at the root, where "C:"
    // alone would mean the drive's current folder.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b\\", "C:\\a\\b"},
        {"C:\\a\\\\b\\.\\c", "C:\\a\\b\\c"},
        {"C:/a/b/../c", "C:\\a\\c"},
        {"C:\\a\\..\\..\\..\\b", "C:\\b"},
        {"C:\\", "C:\\"},
        {"C:\\a\\..", "C:\\"},
        {"\\\\server\\share\\a\\..\\b\\", "\\\\server\\share\\b"},
    };
    for (const auto& [path, normal] : cases) {
        EXPECT_EQ(NormalisePath(path), normal) << path;
    }
}

TEST(LiesInside, OnlyWhatIsStrictlyBelowTheFolder) {
    const char* folder = "C:\\Program Files\\Tavo\\Kardiv";
    // The fourth row shares the folder's whole text as a prefix, so a match must end at a
    // separator.
    const std::pair<const char*, bool> cases[] = {
        {"C:\\Program Files\\Tavo\\Kardiv\\tmp.txt", true},
        {"c:\\program files\\tavo\\KARDIV\\sub\\x", true},
        {"C:\\Program Files\\Tavo\\Kardiv\\sub\\..\\x", true},
        {"C:\\Program Files\\Tavo\\KardivData", false},
        {"C:\\Program Files\\Tavo\\Kardiv", false},
        {"C:\\Program Files\\Tavo\\Kardiv\\", false},
        {"C:\\Program Files\\Tavo\\Kardiv\\.", false},
        {"C:\\Program Files\\Tavo\\Kardiv\\..\\Other", false},
        {"D:\\Program Files\\Tavo\\Kardiv\\x", false},
    };
    for (const auto& [path, inside] : cases) {
        EXPECT_EQ(LiesInside(path, folder), inside) << path;
    }
    // A root keeps its own backslash, so no second one may be demanded after it.
    EXPECT_TRUE(LiesInside("C:\\x", "C:\\"));
}

} // namespace
} // namespace kardiv
