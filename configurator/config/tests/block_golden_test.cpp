// Complete images in data/blocks: each NAME.hex holds the 60 bytes, NAME.txt the delimiter
// settings they carry. The groups are encoded from the settings and must give the image byte for
// byte (CRC included); decoding the image must give the settings back.
#include "config_block_codec.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace kardiv {
namespace {

// One delimiter group of the block: its offset, the names under which its two texts stand in the
// settings file, and the part its sentinel plays. The flag says whether the sentinel is encoded
// before the two texts or after them.
struct GroupSpec {
    std::size_t offset;
    const char* first;
    const char* second;
    const char* sentinel; // "start1", "start23", "end", or "" for none
    bool sentinelFirst;
};

// Start groups carry the start sentinel last, end groups the end sentinel first.
constexpr GroupSpec Groups[] = {
    {TConfigBlock::Track1Start, "E_DiT11", "E_DiT12", "start1", false},
    {TConfigBlock::Track1End, "E_DfT11", "E_DfT12", "end", true},
    {TConfigBlock::Track2Start, "E_DiT21", "E_DiT22", "start23", false},
    {TConfigBlock::Track2End, "E_DfT21", "E_DfT22", "end", true},
    {TConfigBlock::Track3Start, "E_DiT31", "E_DiT32", "start23", false},
    {TConfigBlock::Track3End, "E_DfT31", "E_DfT32", "end", true},
    {TConfigBlock::GlobalStart, "E_DiG1", "E_DiG2", "", false},
    {TConfigBlock::GlobalEnd, "E_DfG1", "E_DfG2", "", false},
};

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

// Modes other than "off" and "colon" give the question mark set. Track 1 starts with "%" in both
// sets, and a role that is neither of the two start roles is taken as the end.
std::string SentinelText(const std::string& role, const std::string& mode) {
    if (mode == "off" || role.empty()) {
        return "";
    }
    bool colon = mode == "colon";
    if (role == "start1") {
        return "%";
    }
    if (role == "start23") {
        return colon ? "\xC3\x87" : ";";
    }
    return colon ? ":" : "?";
}

class BlockGolden : public testing::TestWithParam<const char*> {};

TEST_P(BlockGolden, GroupsEncodeToTheImageAndDecodeBack) {
    std::string base = std::string(KARDIV_BLOCKS_DIR) + "/" + GetParam();
    ConfigBuffer golden = ReadImage(base + ".hex");
    auto settings = ReadSettings(base + ".txt");
    // Indexing the map adds an empty text for a name the file lacks, so an absent setting reads as
    // empty and the map cannot be const.
    bool hid = settings["interface"] == "hid";
    // Stops here when the image's own CRC does not match, since comparing against a damaged image
    // would prove nothing.
    ASSERT_TRUE(BlockCrcMatches(golden));

    ConfigBuffer built;
    // The first two bytes are copied from the image because the settings do not describe them.
    // Whatever the groups and the CRC leave unwritten stays 0xFF and has to be 0xFF in the image
    // too.
    built.fill(0xFF);
    built[0] = golden[0];
    built[1] = golden[1];
    for (const GroupSpec& g : Groups) {
        std::string sentinel = SentinelText(g.sentinel, settings["sentinels"]);
        std::string first = settings[g.first];
        std::string second = settings[g.second];
        if (g.sentinelFirst) {
            EncodeDelimiterGroup(built, sentinel, first, second, g.offset, hid);
        } else {
            EncodeDelimiterGroup(built, first, second, sentinel, g.offset, hid);
        }
    }
    // The CRC is stored last because it has to be computed over the finished groups.
    StoreBlockCrc(built);
    EXPECT_EQ(built, golden);

    // One flag is passed to all eight calls and compared after the loop, so it speaks for the
    // image as a whole.
    bool colonSeen = false;
    for (const GroupSpec& g : Groups) {
        DelimiterPair pair = DecodeDelimiterGroup(golden, g.offset, hid, colonSeen);
        // The texts must come back without the sentinels encoded beside them, because the settings
        // name those separately.
        EXPECT_EQ(pair.first, settings[g.first]) << g.first;
        EXPECT_EQ(pair.second, settings[g.second]) << g.second;
    }
    EXPECT_EQ(colonSeen, settings["colon_seen"] == "1");
}

// Each name becomes a test of its own and needs both a .hex and a .txt file in the blocks folder.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockGolden,
                         testing::Values("hid_sentinels_enter", "vcp_crlf", "vcp_stx_etx",
                                         "hid_full_start_groups", "hid_colon"));

} // namespace
} // namespace kardiv
