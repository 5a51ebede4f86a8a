// Whatever a reader gave back, the script saved from it loads back to the same settings and
// programs the same image.
#include "config_block_codec.h"
#include "config_form_fixture.h"
#include "script_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kardiv {
namespace {

constexpr std::uint8_t F = 0xFF;

struct Image {
    const char* what;
    std::uint8_t trackOptions;
    std::uint8_t interfaceOptions;
    std::vector<std::uint8_t> groups; // the eight 7-byte groups from byte 2 on
};

ConfigBuffer Buffer(const Image& image) {
    ConfigBuffer b;
    b.fill(F);
    b[TConfigBlock::TrackOptions] = image.trackOptions;
    b[TConfigBlock::InterfaceOptions] = image.interfaceOptions;
    std::vector<std::uint8_t> groups = image.groups;
    // Zeros stand for the groups an image leaves out: a zero in first place ends a group without
    // text, while the 0xFF fill would leave it without a terminator. The first image lists 28
    // bytes, so its last four groups are empty.
    groups.resize(8 * 7, 0x00);
    std::copy(groups.begin(), groups.end(), b.begin() + 2);
    return b;
}

TEST(ConfigFormScript, AScriptSavedFromAReadBackLoadsBackToTheSameSettings) {
    // Raw images reach states that clicks in the window do not: switching to VCP there clears
    // English, Mac and capitals, while the second image has them all set.
    const Image images[] = {
        {"HID: caret with LF, raw control, shifted blank, raw 0xC7, cedilla",
         Track1EnabledBit | Track3EnabledBit | 0x01,
         ReaderHidBit | SendBccBit,
         {0x11, 0x0A, 0x02, 0x00, F,    F, F, //
          0x12, 0x20, 0xC7, 0x00, F,    F, F, //
          0x7F, 0x0D, 0x00, F,    F,    F, F, //
          0x13, 0x0D, 0x11, 0x00, 0x00, F, F}},
        {"VCP with English and Mac: raw 0x7F and 0xC7, caret with CR, a lone prefix at the end",
         Track2EnabledBit | 0x05,
         EnglishModeBit | MacModeBit | ForceCapitalsBit,
         {0x7F, 0xC7, 0x00, F,    F, F, F, //
          0x11, 0x0D, 0x0A, 0x00, F, F, F, //
          0x20, 0x3C, 0x00, F,    F, F, F, //
          0x12, 0x00, F,    F,    F, F, F}},
    };
    for (const Image& image : images) {
        SCOPED_TRACE(image.what);
        FormBench read;
        read.form.ApplyConfigBlock(Buffer(image));
        // Taken after the form has read the image, so a text the form drops in reading does not
        // count as a loss in the script.
        const ReaderSettings saved = read.form.Settings();
        const std::string file = JoinScriptLines(WriteScriptLines(saved));

        FormBench loaded;
        ASSERT_TRUE(loaded.form.ApplyScript(SplitScriptLines(file))) << file;
        EXPECT_TRUE(loaded.host.messages.empty());
        EXPECT_TRUE(loaded.form.Settings() == saved) << file;
        // Both hosts hold revision 0x0150, so only the settings could make the two blocks differ.
        EXPECT_EQ(loaded.form.BuildConfigBlock(), read.form.BuildConfigBlock()) << file;
    }
}

} // namespace
} // namespace kardiv
