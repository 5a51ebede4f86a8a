/*
 * Checks how command-line words become the simulated reader's options, by calling the parser
 * directly without starting a simulator. A parse returns the options together with an error text,
 * and an empty text means success, so the tests look at the error before they read the options.
 * The help and the man page are held against the parser's own list of names. Configuration blocks
 * are checked both as hex digits and as the result of a script. The man page and the sample script
 * are found through paths set at build time.
 */
#include "sim_options.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kardiv {
namespace {

TEST(SimOptions, DefaultsAndValues) {
    const auto defaults = ParseSimOptions({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.vid, KARDIV_READER_VID);
    EXPECT_EQ(defaults.options.pid, VRN418Pid);
    // Without a block option the block stays unset, which differs from holding a default one.
    EXPECT_FALSE(defaults.options.block);

    const auto parsed = ParseSimOptions({"--model",
                                         "VRK-652",
                                         "--revision",
                                         "013F",
                                         "--vid",
                                         "0x1234",
                                         "--link",
                                         "/tmp/r",
                                         "--watch-lights",
                                         "--no-echo",
                                         "--no-serial",
                                         "--echo-on-attempt",
                                         "3",
                                         "--no-ack",
                                         "--short-reply",
                                         "59",
                                         "--wrong-crc",
                                         "--slow",
                                         "5",
                                         "--hangup-after",
                                         "10",
                                         "--track2",
                                         "123",
                                         "--swipe",
                                         "500,100"});
    ASSERT_EQ(parsed.error, "");
    const SimOptions& o = parsed.options;
    // The model is accepted by its full name here and by its bare number, "652", in the next test;
    // both give the same product id.
    EXPECT_EQ(o.pid, VRK652Pid);
    // Revision and vendor id are read as hexadecimal, with or without the 0x prefix.
    EXPECT_EQ(o.revision, 0x013F);
    EXPECT_EQ(o.vid, 0x1234);
    EXPECT_EQ(o.link, "/tmp/r");
    EXPECT_EQ(o.serialNumber, "");
    EXPECT_TRUE(o.watchLights && o.faults.noEcho && o.faults.noAck && o.faults.wrongCrc);
    EXPECT_EQ(o.faults.echoOnlyOnAttempt, 3);
    EXPECT_EQ(o.faults.shortReply, 59);
    EXPECT_EQ(o.slowMs, 5);
    EXPECT_EQ(o.hangUpAfter, 10);
    // The card counts its tracks from 0, so --track2 fills entry 1.
    EXPECT_EQ(o.card[1], "123");
    // Swipe times keep the order given; they are not sorted.
    EXPECT_EQ(o.swipeAtMs, (std::vector<int>{500, 100}));
}

TEST(SimOptions, ValuesAfterAnEqualsSignAsWell) {
    const SimOptionsResult parsed =
        ParseSimOptions({"--model=652", "--vid=1234", "--swipe=5,6", "--serial=A=B", "--announce"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.pid, VRK652Pid);
    EXPECT_EQ(parsed.options.vid, 0x1234);
    EXPECT_EQ(parsed.options.swipeAtMs, (std::vector<int>{5, 6}));
    // Only the first equals sign separates name from value, so "--serial=A=B" yields "A=B".
    EXPECT_EQ(parsed.options.serialNumber, "A=B");
    EXPECT_TRUE(parsed.options.announce);
    EXPECT_EQ(ParseSimOptions({"--announce=1"}).error, "--announce takes no value");
    EXPECT_EQ(ParseSimOptions({"--vid=xyz"}).error, "bad value for --vid: xyz");
}

TEST(SimOptions, LocationIsAPortPathAndAnnounced) {
    EXPECT_EQ(ParseSimOptions({}).options.location, "");
    const SimOptionsResult located = ParseSimOptions({"--location", "1-2.3", "--announce"});
    ASSERT_EQ(located.error, "");
    EXPECT_EQ(located.options.location, "1-2.3");
    // The error texts are compared word for word. An empty value after the equals sign is a bad
    // value, while an option at the end of the line with nothing after it needs a value. A
    // location without --announce is refused even when it is well formed.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--location=1-2.3"}, "--location is where the reader is announced: it needs --announce"},
        {{"--announce", "--location=/dev/pts/3"}, "bad value for --location: /dev/pts/3"},
        {{"--announce", "--location="}, "bad value for --location: "},
        {{"--announce", "--location"}, "--location needs a value"},
    };
    for (const auto& [args, error] : cases) {
        EXPECT_EQ(ParseSimOptions(args).error, error) << args.back();
    }
}

// The help and the man page describe every option the parser takes ("--track1/2/3" in the
// help names all three).
TEST(SimOptions, HelpAndManPageNameEveryOption) {
    std::ifstream file(KARDIV_READERSIM_MAN_PAGE);
    ASSERT_TRUE(file);
    std::string man{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The man page source writes a hyphen as a backslash and a hyphen, so "--vid" would not be
    // found as it stands. Each pair shrinks to one character, and the search goes on from that
    // same place.
    for (std::size_t at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at)) {
        man.replace(at, 2, "-");
    }
    const std::string help = SimUsage();
    for (const std::string_view name : SimOptionNames()) {
        const std::string option(name);
        const bool track = option.starts_with("--track");
        // The space or comma after the name keeps a longer option that begins with the same
        // letters from counting as this one.
        EXPECT_TRUE(track ? help.find("--track1/2/3") != std::string::npos
                          : help.find(option + ' ') != std::string::npos ||
                                help.find(option + ',') != std::string::npos)
            << option;
        EXPECT_NE(man.find(option), std::string::npos) << option;
    }
}

// Any error text will do here. The rows cover an unknown option, values out of range or malformed,
// an empty entry in a list, a missing value in both spellings, a stray word, a block that is too
// short and a script that cannot be opened.
TEST(SimOptions, WrongCommandLinesAreRefused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--model", "999"},
                                               {"--revision", "12345"},
                                               {"--vid", "xyz"},
                                               {"--short-reply", "-1"},
                                               {"--echo-on-attempt", "0"},
                                               {"--swipe", "5,,6"},
                                               {"--slow"},
                                               {"--slow="},
                                               {"stray"},
                                               {"--block", "00"},
                                               {"--tvk", "/nonexistent/x.tvk"}}) {
        EXPECT_NE(ParseSimOptions(args).error, "") << args[0];
    }
}

TEST(SimOptions, BlockHexTakesSixtyBytesOrAddsTheCrcToFiftyEight) {
    // 112 digits are 56 bytes; with F0 and 00 in front that makes 58, so the parser appends the
    // CRC. The colon and the space between digits are skipped.
    const std::string body(112, 'F');
    const auto withCrc = ParseBlockHex("F0:00 " + body);
    ASSERT_TRUE(withCrc);
    EXPECT_TRUE(BlockCrcMatches(*withCrc));
    EXPECT_EQ((*withCrc)[0], 0xF0);
    // 120 digits are the full 60 bytes and are kept as they are, even with a CRC that does not
    // match. That lets a simulator start with a damaged block.
    const auto asGiven = ParseBlockHex(std::string(120, '0'));
    ASSERT_TRUE(asGiven);
    EXPECT_FALSE(BlockCrcMatches(*asGiven));
    // An odd number of digits leaves half a byte and is refused.
    EXPECT_FALSE(ParseBlockHex(std::string(119, '0')));
    EXPECT_FALSE(ParseBlockHex(std::string(118, 'G')));
}

TEST(SimOptions, ScriptGivesTheBlockAConfiguratorWouldProgram) {
    const auto path = std::filesystem::path(KARDIV_SAMPLES_DIR) / "vcp-stx-etx.tvk";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no sample script";
    }
    const auto parsed = ParseSimOptions({"--tvk", path.string()});
    ASSERT_EQ(parsed.error, "");
    // The options hold a block only if one was given, so this must pass before the block is
    // dereferenced below.
    ASSERT_TRUE(parsed.options.block);
    EXPECT_TRUE(BlockCrcMatches(*parsed.options.block));
    // The script's block leaves the HID bit clear, so the reader it describes is not in HID mode.
    EXPECT_FALSE((*parsed.options.block)[TConfigBlock::InterfaceOptions] & ReaderHidBit);
}

} // namespace
} // namespace kardiv
