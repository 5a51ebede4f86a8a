// A HID stand-in presses the key positions of its reader's layout, and the display's layout makes
// the characters: the text an ordinary X application receives, set against the preview's
// (skipped without a display). The tests change the display's layout and put "us" back.
#include "hex_text.h"
#include "layout_preview.h"
#include "sim_process.h"
#include "x_text_client.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

constexpr int Port = 27;

struct Mode {
    const char* name;
    std::uint8_t interfaceOptions;
    bool colonSentinels; // the window's sentinels in HID mode without English mode
};

constexpr Mode Abnt2Mode{"ABNT2", ReaderHidBit, true};
constexpr Mode EnglishMode{"English", ReaderHidBit | EnglishModeBit, false};
constexpr Mode MacMode{"Mac", ReaderHidBit | MacModeBit, true};

// Track 1 with the signs that sit on different keys in the two reader layouts.
const CardTracks SampleCard{"B4000123456789010^KARDIV/TESTE'A;B:C\"D[E]F\\G|H<I>J@K3012101",
                            "4000123456789010=3012101", ""};

ConfigBuffer HidBlock(const Mode& mode) {
    ConfigBuffer block = FactoryBlock();
    block[TConfigBlock::InterfaceOptions] = mode.interfaceOptions;
    const char* middle = mode.colonSentinels ? "\xC3\x87" : ";";
    const char* end = mode.colonSentinels ? ":" : "?";
    EncodeDelimiterGroup(block, "", "", "%", TConfigBlock::Track1Start, true);
    EncodeDelimiterGroup(block, end, "", "", TConfigBlock::Track1End, true);
    EncodeDelimiterGroup(block, "", "", middle, TConfigBlock::Track2Start, true);
    EncodeDelimiterGroup(block, end, "", "", TConfigBlock::Track2End, true);
    EncodeDelimiterGroup(block, "", "", middle, TConfigBlock::Track3Start, true);
    EncodeDelimiterGroup(block, end, "", "", TConfigBlock::Track3End, true);
    EncodeDelimiterGroup(block, "ENTER", "", "", TConfigBlock::GlobalEnd, true);
    return block;
}

std::string Hex(const ConfigBuffer& block) {
    return HexBytes(std::span(block.data(), TConfigBlock::Crc));
}

std::string Tracks(const CardTracks& card) {
    std::string words;
    for (const std::string& track : card) {
        words += " " + (track.empty() ? std::string("-") : track);
    }
    return words;
}

std::string Received(const LayoutPreview& preview) {
    std::string text;
    for (const PreviewCharacter& c : preview.characters) {
        text += c.received;
    }
    return text;
}

class ReaderSimTyping : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display";
        }
    }
    void TearDown() override {
        if (std::getenv("DISPLAY")) {
            testing::SetDisplayLayout("us");
        }
    }

    // What an application receives when the stand-in swipes card under the display's layout.
    static std::string Swipe(testing::SimProcess& sim, const CardTracks& card,
                             const std::string& layout) {
        EXPECT_TRUE(testing::SetDisplayLayout(layout)) << layout;
        testing::XTextClient client;
        EXPECT_TRUE(client.Ready());
        client.TakeText(50);
        sim.WriteLine("swipe" + Tracks(card));
        EXPECT_EQ(sim.ReadLine(3000).rfind("swipe ", 0), 0u);
        return client.TakeText(300);
    }
};

TEST_F(ReaderSimTyping, TheDisplaysLayoutMakesTheCharacters) {
    testing::SimProcess sim(Port, {"--block", Hex(HidBlock(Abnt2Mode))});
    const CardTracks card{"B1^A/", "2=3", ""};
    EXPECT_EQ(Swipe(sim, card, "br"), "%B1^A/:\xC3\xA7"
                                      "2=3:\r");
    EXPECT_EQ(Swipe(sim, card, "us"), "%B1\" A?;2=3?\r");
}

// The preview through libxkbcommon agrees with the X server for every layout and reader mode.
TEST_F(ReaderSimTyping, PreviewAgreesWithTheDisplayForEveryLayoutAndMode) {
    for (const Mode& mode : {Abnt2Mode, EnglishMode, MacMode}) {
        const ConfigBuffer block = HidBlock(mode);
        testing::SimProcess sim(Port, {"--block", Hex(block)});
        for (const std::string layout : {"br", "us", "us(intl)", "pt", "de", "fr"}) {
            const std::string typed = Swipe(sim, SampleCard, layout);
            const OpenedLayout opened = OpenKeyboardLayout(layout);
            ASSERT_TRUE(opened.layout) << opened.error;
            EXPECT_EQ(Received(PreviewLayout(block, SampleCard, *opened.layout)), typed)
                << mode.name << " under " << layout;
        }
    }
}

} // namespace
} // namespace kardiv
