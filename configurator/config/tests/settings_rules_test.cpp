#include "settings_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

constexpr std::uint16_t NewFirmware = 0x0150;
constexpr std::uint16_t OldFirmware = 0x0130;

TEST(SettingsRules, TheSentinelCycleGoesToTheColonOnlyWhereTheReaderTakesIt) {
    const struct {
        SentinelMode from;
        bool english;
        bool hid;
        std::uint16_t revision;
        SentinelMode to;
    } cases[] = {
        {SentinelMode::Off, false, true, NewFirmware, SentinelMode::QuestionMark},
        {SentinelMode::Off, true, false, OldFirmware, SentinelMode::QuestionMark},
        {SentinelMode::QuestionMark, false, true, NewFirmware, SentinelMode::Colon},
        {SentinelMode::QuestionMark, true, true, NewFirmware, SentinelMode::Off},
        {SentinelMode::QuestionMark, false, false, NewFirmware, SentinelMode::Off},
        {SentinelMode::QuestionMark, false, true, OldFirmware, SentinelMode::Off},
        {SentinelMode::Colon, false, true, NewFirmware, SentinelMode::Off},
        {SentinelMode::Colon, false, true, OldFirmware, SentinelMode::Off},
    };
    for (const auto& c : cases) {
        ReaderSettings s = StartSettings();
        s.sentinels = c.from;
        s.english = c.english;
        s.readerHid = c.hid;
        SentinelCycle(s, c.revision);
        EXPECT_EQ(s.sentinels, c.to) << static_cast<int>(c.from) << c.english << c.hid;
        EXPECT_EQ(s.standardDelimiters, c.to != SentinelMode::Off);
    }
}

// The switch is a click: setting it to what it holds does nothing, and turning the question
// marks off on a reader that takes the colon goes on to the colon, as the window's box does;
// turning the colon off turns the switch off.
TEST(SettingsRules, TheStandardDelimitersSwitchRunsTheCycleOnAChange) {
    ReaderSettings s = StartSettings();
    SetStandardDelimiters(s, false, NewFirmware);
    EXPECT_EQ(s, StartSettings());
    SetStandardDelimiters(s, true, NewFirmware);
    EXPECT_EQ(s.sentinels, SentinelMode::QuestionMark);
    SetStandardDelimiters(s, false, NewFirmware);
    EXPECT_EQ(s.sentinels, SentinelMode::Colon);
    EXPECT_TRUE(s.standardDelimiters);
    SetStandardDelimiters(s, true, NewFirmware);
    EXPECT_EQ(s.sentinels, SentinelMode::Colon);
    SetStandardDelimiters(s, false, NewFirmware);
    EXPECT_EQ(s.sentinels, SentinelMode::Off);
    EXPECT_FALSE(s.standardDelimiters);
}

TEST(SettingsRules, AChangeOfInterfaceClearsStepsTheSentinelsAndDropsWhatItLacks) {
    ReaderSettings s = StartSettings();
    s.english = true;
    s.mac = true;
    s.forceCapitals = true;
    s.delimiters[1] = {"ENTER", "TAB"};
    SetStandardDelimiters(s, true, NewFirmware);
    SetReaderInterface(s, false, NewFirmware);
    EXPECT_FALSE(s.readerHid);
    EXPECT_FALSE(s.english);
    EXPECT_FALSE(s.mac);
    EXPECT_FALSE(s.forceCapitals);
    EXPECT_EQ(s.delimiters[1], DelimiterPair{});
    EXPECT_EQ(s.sentinels, SentinelMode::Off); // VCP takes no colon

    s.sendBcc = true;
    s.forceCapitals = true;
    const ReaderSettings before = s;
    SetReaderInterface(s, false, NewFirmware);
    EXPECT_EQ(s, before);
    SetReaderInterface(s, true, NewFirmware);
    EXPECT_FALSE(s.sendBcc);
    EXPECT_TRUE(s.forceCapitals);
}

TEST(SettingsRules, PresetsFillTheirDelimitersAndAreRecognisedAgain) {
    const struct {
        bool hid;
        std::string_view preset;
        std::vector<std::pair<std::size_t, DelimiterPair>> groups;
        bool standard;
        int recognised;
    } cases[] = {
        {true, "Usuário", {}, false, 0},
        {true, "Enter", {{1, {"ENTER", ""}}, {3, {"ENTER", ""}}, {5, {"ENTER", ""}}}, true, 0},
        {true,
         "^A..^B Enter",
         {{1, {"ENTER", ""}},
          {2, {"^A", ""}},
          {3, {"^B", "ENTER"}},
          {4, {"^A", ""}},
          {5, {"^B", "ENTER"}}},
         true,
         0},
        {false, "_", {}, false, 0},
        {false, "CR", {{1, {"CR", ""}}, {3, {"CR", ""}}, {5, {"CR", ""}}}, false, 1},
        {false, "CR LF", {{1, {"CR", "LF"}}, {3, {"CR", "LF"}}, {5, {"CR", "LF"}}}, false, 2},
        {false,
         "STX..ETX",
         {{0, {"STX", ""}},
          {1, {"ETX", ""}},
          {2, {"STX", ""}},
          {3, {"ETX", ""}},
          {4, {"STX", ""}},
          {5, {"ETX", ""}}},
         false,
         3},
    };
    for (const auto& c : cases) {
        ReaderSettings s = StartSettings();
        SetReaderInterface(s, c.hid, NewFirmware);
        s.delimiters[6] = {"TAB", ""};
        s.english = true;
        ApplyPreset(s, c.preset, NewFirmware);
        std::array<DelimiterPair, 8> expected{};
        for (const auto& [group, pair] : c.groups) {
            expected[group] = pair;
        }
        EXPECT_EQ(s.delimiters, expected) << c.preset;
        EXPECT_FALSE(s.english) << c.preset;
        EXPECT_EQ(s.standardDelimiters, c.standard) << c.preset;
        EXPECT_EQ(RecognisedPreset(s), c.recognised) << c.preset;
        if (c.recognised != 0) {
            EXPECT_EQ(PresetNames(c.hid)[static_cast<std::size_t>(c.recognised)], c.preset);
        }
    }
}

TEST(SettingsRules, AnExtraDelimiterIsNoPreset) {
    ReaderSettings s = StartSettings();
    SetReaderInterface(s, false, NewFirmware);
    ApplyPreset(s, "CR LF", NewFirmware);
    ASSERT_EQ(RecognisedPreset(s), 2);
    ReaderSettings secondStart = s;
    secondStart.delimiters[2].second = "STX";
    EXPECT_EQ(RecognisedPreset(secondStart), 0);
    ReaderSettings global = s;
    global.delimiters[7].first = "STX";
    EXPECT_EQ(RecognisedPreset(global), 0);
}

TEST(SettingsRules, TheSwapStepsThroughTheSixRowsWithEveryTrackSent) {
    ReaderSettings s = StartSettings();
    s.trackEnabled = {false, true, false};
    std::vector<int> rows;
    for (int i = 0; i < 6; ++i) {
        SwapSequence(s);
        rows.push_back(s.sequenceRow);
        EXPECT_EQ(s.trackEnabled, (std::array<bool, 3>{true, true, true}));
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    s.sequenceRow = 7;
    SwapSequence(s);
    EXPECT_EQ(s.sequenceRow, 0);
}

TEST(SettingsRules, UnderAnUnusedRowNoTrackIsSent) {
    ReaderSettings s = StartSettings();
    EXPECT_TRUE(TrackSent(s, 2));
    s.trackEnabled[1] = false;
    EXPECT_FALSE(TrackSent(s, 2));
    s = StartSettings();
    s.sequenceRow = 6;
    for (int track = 1; track <= 3; ++track) {
        EXPECT_FALSE(InSendOrder(s, track));
        EXPECT_FALSE(TrackSent(s, track));
    }
}

} // namespace
} // namespace kardiv
