// Complete images in data/blocks: each NAME.hex holds the 60 bytes, NAME.txt the interface,
// sentinels and delimiter settings they carry. Reading the image must give those settings, and
// building a block from what was read must give the image byte for byte (CRC included).
#include "config_block_codec.h"
#include "reader_settings.h"
#include "settings_block.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace kardiv {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file is reported but does not stop the test, and the caller gets an empty text.
    // The ASSERT macros cannot be used here, as they need a function returning void.
    EXPECT_TRUE(in) << "cannot open " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ConfigBuffer ReadImage(const std::string& path) {
    ConfigBuffer image;
    // Bytes that a short file does not supply stay 0xFF, and the count check below reports the
    // shortage.
    image.fill(0xFF);
    std::istringstream hex(ReadFile(path));
    std::size_t count = 0;
    unsigned value = 0;
    // The count is tested before each read, so a longer file cannot write past the block. Values
    // go through an unsigned because extraction into a byte type would read a character, not a hex
    // number.
    while (count < ConfigBlockSize && hex >> std::hex >> value) {
        image[count++] = static_cast<std::uint8_t>(value);
    }
    EXPECT_EQ(count, ConfigBlockSize) << path;
    return image;
}

std::map<std::string, std::string> ReadSettings(const std::string& path) {
    std::map<std::string, std::string> settings;
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        // The split is at the first "=", so a value may itself hold that character: "E_DfG1=="
        // gives the text "=". Values are not trimmed, and a repeated name keeps its last value.
        std::size_t equals = line.find('=');
        if (!line.starts_with('#') && equals != std::string::npos) {
            settings[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return settings;
}

SentinelMode SentinelsNamed(const std::string& name) {
    if (name == "question") {
        return SentinelMode::QuestionMark;
    }
    return name == "colon" ? SentinelMode::Colon : SentinelMode::Off;
}

class BlockGolden : public testing::TestWithParam<const char*> {};

TEST_P(BlockGolden, TheImageReadsAsItsSettingsAndTheyBuildItAgain) {
    std::string base = std::string(KARDIV_BLOCKS_DIR) + "/" + GetParam();
    ConfigBuffer golden = ReadImage(base + ".hex");
    auto settings = ReadSettings(base + ".txt");
    ASSERT_TRUE(BlockCrcMatches(golden));

    const ReaderSettings held = SettingsOfBlock(golden, 0x0150);
    EXPECT_EQ(held.readerHid, settings["interface"] == "hid");
    EXPECT_EQ(held.sentinels, SentinelsNamed(settings["sentinels"]));
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        const DelimiterGroup& group = DelimiterGroups[g];
        EXPECT_EQ(held.delimiters[g].first, settings[std::string(group.firstField)])
            << group.firstField;
        EXPECT_EQ(held.delimiters[g].second, settings[std::string(group.secondField)])
            << group.secondField;
    }
    EXPECT_EQ(BuildConfigBlock(held, 0x0150).image, std::optional<ConfigBuffer>(golden));

    bool colonSeen = false;
    for (const DelimiterGroup& group : DelimiterGroups) {
        DecodeDelimiterGroup(golden, group.offset, held.readerHid, colonSeen);
    }
    EXPECT_EQ(colonSeen, settings["colon_seen"] == "1");
}

// Each name becomes a test of its own and needs both a .hex and a .txt file in the blocks folder.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockGolden,
                         testing::Values("hid_sentinels_enter", "vcp_crlf", "vcp_stx_etx",
                                         "hid_full_start_groups", "hid_colon"));

} // namespace
} // namespace kardiv
