#include "reader_settings_json.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

constexpr std::uint16_t Firmware = 0x0150;

const std::string Start = ReaderSettingsJson(StartSettings(), "VRK-652", "01.50");

std::string With(const std::string& from, const std::string& to, std::string text = Start) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

ReaderSettings Applied(const std::string& text, std::uint16_t firmware = Firmware) {
    ReaderSettings settings = StartSettings();
    std::string error;
    EXPECT_TRUE(ApplyReaderSettingsJson(settings, firmware, text, error)) << error;
    return settings;
}

// The colon is one click past what the script's standard delimiters give: it holds only where the
// switch goes on to it (HID, firmware 01.40 on, not English), and a locked switch takes no click.
TEST(ReaderSettingsJson, ColonIsTheSwitchsClickAfterTheScript) {
    const struct {
        std::string interface;
        bool english;
        std::uint16_t firmware;
        bool switchFree;
        SentinelMode expected;
    } cases[] = {
        {"HID", false, Firmware, true, SentinelMode::Colon},
        {"HID", false, Firmware, false, SentinelMode::QuestionMark},
        {"HID", false, 0x013F, true, SentinelMode::Off},
        {"HID", true, Firmware, true, SentinelMode::Off},
        {"VCP", false, Firmware, true, SentinelMode::Off},
    };
    for (const auto& c : cases) {
        std::string text = With("\"sentinels\":\"Off\"", "\"sentinels\":\"Colon\"");
        text = With("\"interface\":\"HID\"", "\"interface\":\"" + c.interface + "\"", text);
        text =
            With("\"english\":false", c.english ? "\"english\":true" : "\"english\":false", text);
        std::string error;
        const std::optional<ReaderSettings> file = ReadReaderSettingsJson(text, error);
        ASSERT_TRUE(file) << error;
        ReaderSettings settings = StartSettings();
        Notice refusal;
        std::vector<bool> interfaces;
        const SettingsFileWindow window{[&interfaces](bool hid) { interfaces.push_back(hid); },
                                        [&c] { return c.switchFree; }};
        ASSERT_TRUE(ApplySettingsFile(settings, *file, c.firmware, refusal, window));
        EXPECT_EQ(settings.sentinels, c.expected) << c.interface << c.english << c.switchFree;
        EXPECT_EQ(settings.standardDelimiters, c.expected != SentinelMode::Off);
        EXPECT_EQ(interfaces, std::vector<bool>{c.interface == "HID"});
    }
    EXPECT_EQ(Applied(With("\"sentinels\":\"Off\"", "\"sentinels\":\"Colon\"")).sentinels,
              SentinelMode::Colon);
}

// A script has no order for index 6 and 7; the file's 0, 0, 0 still ends there, with no track
// enabled, as a block read back under it gives.
TEST(ReaderSettingsJson, NoSendOrderEndsUnderAnOrderThatSendsNone) {
    const ReaderSettings settings = Applied(With("[1,2,3]", "[0,0,0]"));
    EXPECT_EQ(settings.sequenceRow, 6);
    EXPECT_EQ(settings.Sequence(), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(settings.trackEnabled, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(ReaderSettingsJson(settings, "VRK-652", "01.50"),
              With("\"sendOrder\":[1,2,3],\"tracks\":[true,true,true]",
                   "\"sendOrder\":[0,0,0],\"tracks\":[false,false,false]"));

    ReaderSettings already = StartSettings();
    already.sequenceRow = 7;
    std::string error;
    ASSERT_TRUE(ApplyReaderSettingsJson(already, Firmware, With("[1,2,3]", "[0,0,0]"), error));
    EXPECT_EQ(already.sequenceRow, 7);
}

// What a script does to the settings, a file does: a second delimiter with an empty first one
// moves into the first field, and a raw byte written by its name is that byte.
TEST(ReaderSettingsJson, SettingsLoadAsTheirScriptLoads) {
    const ReaderSettings settings =
        Applied(With("\"track1End\":[\"\",\"\"],\"track2Start\":[\"\",\"\"]",
                     "\"track1End\":[\"\",\"ENTER\"],\"track2Start\":[\"<C7>\",\"^A\"]"));
    EXPECT_EQ(settings.delimiters[1], (DelimiterPair{"ENTER", ""}));
    EXPECT_EQ(settings.delimiters[2], (DelimiterPair{"\xC7", "^A"}));
    EXPECT_EQ(ReaderSettingsJson(settings, "VRK-652", "01.50"),
              With("\"track1End\":[\"\",\"\"],\"track2Start\":[\"\",\"\"]",
                   "\"track1End\":[\"ENTER\",\"\"],\"track2Start\":[\"<C7>\",\"^A\"]"));
}

// Model and firmware are informative, and a refused text changes nothing.
TEST(ReaderSettingsJson, ModelAndFirmwareAreReadPastAndARefusalAppliesNothing) {
    EXPECT_EQ(Applied(With("\"model\":\"VRK-652\",\"firmware\":\"01.50\"",
                           "\"model\":\"X\",\"firmware\":\"99\"")),
              StartSettings());
    ReaderSettings settings = StartSettings();
    settings.sendError = true;
    const ReaderSettings before = settings;
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "not a JSON value at byte 1"},
        {"[]", "not a settings object"},
        {With("\"sentinels\":\"Off\"", "\"sentinels\":\"Ç\""),
         "\"sentinels\" is one of \"Off\", \"QuestionMark\", \"Colon\""},
        {With("\"track1End\":[\"\"", "\"track1End\":[\"ENTRE\""),
         "\"track1End\" holds \"ENTRE\", which is not a delimiter: a name (STX, ENTER), a caret "
         "form (^A), Ç or one character"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ApplyReaderSettingsJson(settings, Firmware, c.text, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(settings, before);
    }
}

} // namespace
} // namespace kardiv
