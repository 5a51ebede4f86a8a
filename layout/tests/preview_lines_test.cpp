/*
 * Checks that preview columns line up, that control characters get names and that raw card text
 * divides into tracks.
 */
#include "preview_lines.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(PreviewLines, ColumnsLineUpAndMarkTheDifferences) {
    LayoutPreview preview;
    preview.hid = true;
    // Each pair is padded to its longer side: ^ against a quote plus a space takes two columns and
    // two marks. The two-byte ç takes one.
    preview.characters = {{"%", "%"}, {"^", "\" "}, {"/", ""}, {"\xC3\xA7", ";"}, {"\r", "\r"}};
    const PreviewLines lines = LinesOf(preview);
    EXPECT_EQ(lines.meant, "%^ /\xC3\xA7<ENTER>");
    EXPECT_EQ(lines.received, "%\"  ;<ENTER>");
    EXPECT_EQ(lines.marks, " ^^^^");
}

TEST(PreviewLines, ControlCharactersByName) {
    // The literal is split because \x02A would be read as one hex escape.
    EXPECT_EQ(ShownText("\x02"
                        "A\t\x1B\r"),
              "<STX>A<TAB><ESC><ENTER>");
}

TEST(CardFromText, TracksBehindTheirSentinels) {
    struct Case {
        std::string text;
        CardTracks card;
    };
    for (const Case& c : {
             // A missing end sentinel still leaves the text in its track; text without a start
             // sentinel goes to track 1.
             Case{"%B1^X?;2=3?;9?", {"%B1^X?", ";2=3?", ";9?"}},
             Case{";2=3?", {"", ";2=3?", ""}},
             Case{"%B1^X?;2=3", {"%B1^X?", ";2=3", ""}},
             Case{"B1^X", {"B1^X", "", ""}},
             Case{"", {"", "", ""}},
         }) {
        EXPECT_EQ(CardFromText(c.text), c.card) << c.text;
    }
}

} // namespace
} // namespace kardiv
