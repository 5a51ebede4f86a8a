#include "settings_block.h"
#include "settings_script.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

ScriptLines Script(std::vector<std::string> directives) {
    ScriptLines lines = {"[QVKDV]"};
    lines.insert(lines.end(), directives.begin(), directives.end());
    lines.emplace_back("[FIM]");
    return lines;
}

TEST(SettingsScript, DirectivesSetTheSettingsTheyName) {
    ReaderSettings s = StartSettings();
    Notice refusal;
    ASSERT_TRUE(ApplyScript(s,
                            Script({"&CDC", "&TCDC", "&SEQ 312", "&M1L", "&M3L", "&DLI", "&SER",
                                    "&BCC", "&M2E CR LF", "&MGS STX"}),
                            0x0150, refusal));
    ReaderSettings expected = StartSettings();
    expected.readerHid = false;
    expected.keyboardHid = false;
    expected.sequenceRow = SequenceRowOf({3, 1, 2}).value();
    expected.trackEnabled = {true, false, true};
    expected.standardDelimiters = true;
    expected.sentinels = SentinelMode::QuestionMark;
    expected.sendError = true;
    expected.sendBcc = true;
    expected.delimiters[3] = {"CR", "LF"};
    expected.delimiters[6] = {"STX", ""};
    EXPECT_EQ(s, expected);
}

// The reader's interface and the keyboard's are directives of their own; a script naming both
// reader interfaces sets HID and then VCP, wherever their lines stand, and VCP stays.
TEST(SettingsScript, InterfacesAreSetHidFirst) {
    const struct {
        std::vector<std::string> directives;
        bool readerHid;
        bool keyboardHid;
        std::vector<bool> interfacesSet;
    } cases[] = {
        {{"&THID"}, false, true, {}},
        {{"&HID", "&TCDC"}, true, false, {true}},
        {{"&HID", "&CDC"}, false, true, {true, false}},
        {{"&CDC", "&HID"}, false, true, {true, false}},
    };
    for (const auto& c : cases) {
        ReaderSettings s = DesignedSettings();
        Notice refusal;
        std::vector<bool> interfaces;
        ASSERT_TRUE(ApplyScript(s, Script(c.directives), 0x0150, refusal,
                                [&](bool hid) { interfaces.push_back(hid); }));
        EXPECT_EQ(s.readerHid, c.readerHid) << c.directives[0];
        EXPECT_EQ(s.keyboardHid, c.keyboardHid) << c.directives[0];
        EXPECT_EQ(interfaces, c.interfacesSet) << c.directives[0];
    }
}

// What a script does not name stays as it was: a window never set up keeps its VCP reader, and
// a send order outside the six rows keeps the row.
TEST(SettingsScript, WhatTheScriptLeavesOutStays) {
    ReaderSettings s = DesignedSettings();
    Notice refusal;
    ASSERT_TRUE(ApplyScript(s, Script({"&M2L", "&SEQ 321"}), 0x0150, refusal));
    EXPECT_FALSE(s.readerHid);
    EXPECT_EQ(s.Sequence(), (std::array<std::uint8_t, 3>{3, 2, 1}));
    ASSERT_TRUE(ApplyScript(s, Script({"&M1L", "&SEQ 000"}), 0x0150, refusal));
    EXPECT_EQ(s.Sequence(), (std::array<std::uint8_t, 3>{3, 2, 1}));
    EXPECT_EQ(s.trackEnabled, (std::array<bool, 3>{true, false, false}));
}

TEST(SettingsScript, ARefusedScriptChangesNothingAndSaysWhy) {
    ReaderSettings s = StartSettings();
    Notice refusal;
    bool interfaceSet = false;
    EXPECT_FALSE(
        ApplyScript(s, {"&CDC", "[FIM]"}, 0x0150, refusal, [&](bool) { interfaceSet = true; }));
    EXPECT_EQ(refusal, (Notice{NoticeCode::MissingStartLabel, {}}));
    EXPECT_EQ(s, StartSettings());
    EXPECT_FALSE(interfaceSet);
    EXPECT_FALSE(ApplyScript(s, Script({"&XYZ"}), 0x0150, refusal));
    EXPECT_EQ(refusal, (Notice{NoticeCode::UnknownDirective, {"&XYZ"}}));
}

// The firmware gates refuse the block, after the no-track warning, and build nothing.
TEST(SettingsScript, TheFirmwareGatesRefuseWhatOldFirmwareLacks) {
    const struct {
        std::vector<std::string> directives;
        std::vector<Notice> notices;
    } cases[] = {
        {{"&HID", "&INGLES", "&M1L"}, {{NoticeCode::OldFirmwareEnglishMode, {}}}},
        {{"&HID", "&MAC"},
         {{NoticeCode::NoTrackEnabled, {}}, {NoticeCode::OldFirmwareMacMode, {}}}},
    };
    for (const auto& c : cases) {
        ReaderSettings s = StartSettings();
        Notice refusal;
        ASSERT_TRUE(ApplyScript(s, Script(c.directives), 0x0130, refusal));
        const BlockBuild old = BuildConfigBlock(s, 0x0130);
        EXPECT_FALSE(old.image) << c.directives[1];
        EXPECT_EQ(old.notices, c.notices) << c.directives[1];
        EXPECT_TRUE(BuildConfigBlock(s, 0x0140).image) << c.directives[1];
    }
    ReaderSettings colon = StartSettings();
    colon.standardDelimiters = true;
    colon.sentinels = SentinelMode::Colon;
    EXPECT_EQ(BuildConfigBlock(colon, 0x0130).notices,
              (std::vector<Notice>{{NoticeCode::OldFirmwareCedilla, {}}}));
    EXPECT_TRUE(BuildConfigBlock(colon, 0x0140).image);
}

} // namespace
} // namespace kardiv
