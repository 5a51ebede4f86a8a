// The preview against the system's own layout data, as libxkbcommon reads it.
#include "delimiter_notation.h"
#include "layout_preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;

// "^" and "/" are the telling characters: on ABNT2 the first is a dead key and the second sits on
// a key of its own, so a wrong layout shows at once.
const CardTracks Card{"B4000123456789010^KARDIV/TESTE^3012101", "4000123456789010=3012101", ""};

// Starts from the factory block and sets the delimiters again under the given options. With colon,
// the ends of tracks 1 and 2 become ":" and track 2 starts with a cedilla; otherwise the standard
// sentinels stay. Both variants end the swipe with Enter.
ConfigBuffer Block(std::uint8_t interfaceOptions, bool colon) {
    ConfigBuffer block = FactoryBlock();
    block[TConfigBlock::InterfaceOptions] = interfaceOptions;
    EncodeDelimiterGroup(block, colon ? ":" : "?", "", "", TConfigBlock::Track1End, true);
    EncodeDelimiterGroup(block, "", "", colon ? "\xC3\x87" : ";", TConfigBlock::Track2Start, true);
    EncodeDelimiterGroup(block, colon ? ":" : "?", "", "", TConfigBlock::Track2End, true);
    EncodeDelimiterGroup(block, "ENTER", "", "", TConfigBlock::GlobalEnd, true);
    return block;
}

std::unique_ptr<KeyboardLayout> Layout(const std::string& name) {
    OpenedLayout opened = OpenKeyboardLayout(name);
    EXPECT_TRUE(opened.layout) << opened.error;
    return std::move(opened.layout);
}

// Joins one side of the preview into a single string, so a whole swipe can be compared at once.
std::string Line(const LayoutPreview& preview, bool received) {
    std::string line;
    for (const PreviewCharacter& c : preview.characters) {
        line += received ? c.received : c.meant;
    }
    return line;
}

TEST(LayoutPreview, MatchingLayoutsAgree) {
    struct Case {
        std::uint8_t options;
        std::string layout;
    };
    for (const Case& c : {Case{ReaderHidBit, "br"}, Case{ReaderHidBit | EnglishModeBit, "us"},
                          Case{ReaderHidBit | EnglishModeBit, "us(euro)"}}) {
        // The temporary layout lives until the end of the full expression, long enough for the
        // reference PreviewLayout takes.
        const LayoutPreview preview =
            PreviewLayout(Block(c.options, false), Card, *Layout(c.layout));
        EXPECT_TRUE(preview.hid);
        EXPECT_FALSE(preview.Differs()) << c.layout << ": " << Line(preview, true);
        EXPECT_FALSE(preview.fix.Found());
    }
    const LayoutPreview colon = PreviewLayout(Block(ReaderHidBit, true), Card, *Layout("br"));
    // The cedilla is configured as a capital but expected in lower case, on the meant side as
    // well, or the preview would differ.
    EXPECT_EQ(Line(colon, true), "%B4000123456789010^KARDIV/TESTE^3012101:\xC3\xA7"
                                 "4000123456789010=3012101:\r");
    EXPECT_FALSE(colon.Differs());
}

TEST(LayoutPreview, MarksTheDifferencesAndNamesTheSettingThatFixesThem) {
    const LayoutPreview abnt2UnderUs =
        PreviewLayout(Block(ReaderHidBit, false), Card, *Layout("us"));
    ASSERT_TRUE(abnt2UnderUs.Differs());
    EXPECT_EQ(Line(abnt2UnderUs, false), "%B4000123456789010^KARDIV/TESTE^3012101?;"
                                         "4000123456789010=3012101?\r");
    // "^" is a dead key plus Space on ABNT2, which US types as a double quote and a blank; US
    // has no key where ABNT2 has "/" and "?", and types "/" where ABNT2 has ";".
    EXPECT_EQ(Line(abnt2UnderUs, true), "%B4000123456789010\" KARDIVTESTE\" 3012101/"
                                        "4000123456789010=3012101\r");
    EXPECT_EQ(abnt2UnderUs.fix.englishMode, true);
    // Mac mode stays unset because a fix names only the settings that have to change.
    EXPECT_FALSE(abnt2UnderUs.fix.macMode);

    const LayoutPreview englishUnderBr =
        PreviewLayout(Block(ReaderHidBit | EnglishModeBit, false), Card, *Layout("br"));
    EXPECT_TRUE(englishUnderBr.Differs());
    // An explicit false means that English mode must be turned off; an empty optional would mean
    // that it can stay as it is.
    EXPECT_EQ(englishUnderBr.fix.englishMode, false);

    // Mac mode moves only two keys, so the card needs a character on one of them. ABNT2 has the
    // apostrophe left of 1; swapped, it lands on the key that "br" reads as a backslash.
    const CardTracks quoted{"B1'2", "", ""};
    const LayoutPreview macUnderBr =
        PreviewLayout(Block(ReaderHidBit | MacModeBit, false), quoted, *Layout("br"));
    EXPECT_EQ(Line(macUnderBr, true), "%B1\\2?\r");
    EXPECT_FALSE(macUnderBr.fix.englishMode);
    EXPECT_EQ(macUnderBr.fix.macMode, false);
}

TEST(LayoutPreview, ADelimiterNoModeTypesIsNamed) {
    // US has no cedilla: English mode mends the rest, the "Ç" sentinel has to go.
    const LayoutPreview preview = PreviewLayout(Block(ReaderHidBit, true), Card, *Layout("us"));
    EXPECT_EQ(preview.fix.englishMode, true);
    // In English mode the cedilla alone still fails. It occurs in a delimiter and not in the card
    // data, so it can be named for replacement.
    EXPECT_THAT(preview.fix.delimiters, ElementsAre("\xC3\xA7"));
    const auto lost = std::find_if(preview.characters.begin(), preview.characters.end(),
                                   [](const PreviewCharacter& c) { return c.meant == "\xC3\xA7"; });
    ASSERT_NE(lost, preview.characters.end());
    // The characters shown come from the block as configured, not from the fix: ABNT2 presses key
    // 47 for the cedilla, and US reads that key as a semicolon. In English mode there would be no
    // press at all.
    EXPECT_EQ(lost->received, ";");
}

TEST(LayoutPreview, NoSettingFixesACardCharacterTheLayoutLacks) {
    const CardTracks accented{"B1\xE9", "", ""}; // a byte no reader layout has a key for
    const LayoutPreview preview =
        PreviewLayout(Block(ReaderHidBit, false), accented, *Layout("br"));
    // The byte is read as "é", which FindKey finds in neither layout, so all four mode
    // combinations fail. As it belongs to the card data, it cannot be offered as a delimiter to
    // replace either.
    EXPECT_TRUE(preview.Differs());
    EXPECT_FALSE(preview.fix.Found());
}

TEST(LayoutPreview, AVcpReaderSendsBytesWhateverTheLayout) {
    // "fr" matches neither reader layout, so a preview that used it would show differences.
    const LayoutPreview preview = PreviewLayout(Block(0, false), Card, *Layout("fr"));
    EXPECT_FALSE(preview.hid);
    EXPECT_FALSE(preview.Differs());
    EXPECT_EQ(Line(preview, true).substr(0, 2), "%B");
}

TEST(OpenKeyboardLayout, AnUnknownNameIsRefused) {
    const OpenedLayout opened = OpenKeyboardLayout("no-such-layout");
    EXPECT_FALSE(opened.layout);
    // The error has to repeat the name that was asked for.
    EXPECT_THAT(opened.error, ::testing::HasSubstr("no-such-layout"));
}

} // namespace
} // namespace kardiv
