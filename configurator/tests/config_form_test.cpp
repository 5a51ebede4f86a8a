/*
 * Drives the configuration form through its controls and checks the rules that tie them together:
 * track order, sentinel mode, interface, presets and key capture. A change made with SetChecked
 * runs the form's reaction at once, whereas text written through Field goes straight into the
 * caption. Most tests start from the bench's HID state with the user preset. Order matters in
 * them, because a change of interface clears fields and modes, and a swap checks all tracks again.
 * The last two tests compare the whole form with named or hand-made settings.
 */
#include "config_form.h"
#include "config_form_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

std::vector<std::string> Labels(const ControlSet& c) {
    return {c["L_Ta"].caption, c["L_Tb"].caption, c["L_Tc"].caption};
}

TEST_F(ConfigFormTest, StartsInHidWithTheUserPresetAndNoSentinels) {
    EXPECT_EQ(controls["CB_Deli"].items,
              (std::vector<std::string>{"Usuário", "Enter", "^A..^B Enter"}));
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "Usuário");
    EXPECT_TRUE(form.UserDelimiterMode);
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Off);
    EXPECT_TRUE(controls["C_Capital"].enabled);
    EXPECT_FALSE(controls["C_SendBCC"].enabled);
    EXPECT_TRUE(controls["E_DiT12"].visible);
    EXPECT_TRUE(controls["E_DiG1"].visible);
}

TEST_F(ConfigFormTest, SwapStepsThroughTheSixRowsAndChecksEveryTrack) {
    Check("C_Tb", false);
    EXPECT_FALSE(form.IsTrackEnabled(2));
    EXPECT_FALSE(controls["L_Tb"].font.bold);
    EXPECT_TRUE(controls["L_Tb"].font.strikeOut);
    EXPECT_EQ(controls["L_Tb"].font.color, Red);
    for (int i = 0; i < 3; ++i) {
        form.SB_SwapClick();
    }
    // Three swaps lead from row 0 to row 3, which is 1-3-2, and three more wrap round from row 5
    // to row 0.
    EXPECT_EQ(form.SequenceIndex, 3);
    EXPECT_EQ(Labels(controls), (std::vector<std::string>{"T1", "T3", "T2"}));
    EXPECT_TRUE(form.IsTrackEnabled(2));
    EXPECT_TRUE(controls["L_Tb"].font.bold);
    for (int i = 0; i < 3; ++i) {
        form.SB_SwapClick();
    }
    EXPECT_EQ(form.SequenceIndex, 0);
    EXPECT_FALSE(host.synced);
}

TEST_F(ConfigFormTest, SwapFromAnUnusedRowStartsOver) {
    // A block can bring in a row past 5. Counting on from 7 would give 8, so the swap goes back to
    // row 0.
    form.SequenceIndex = 7;
    form.SB_SwapClick();
    EXPECT_EQ(form.SequenceIndex, 0);
}

TEST_F(ConfigFormTest, TrackBoxesArePositional) {
    form.SequenceIndex = 1; // 2-3-1
    Check("C_Tc", false);   // the third place holds track 1
    EXPECT_FALSE(form.IsTrackEnabled(1));
    EXPECT_TRUE(form.IsTrackEnabled(2));
    // In row 1 track 2 stands in the first place, so turning it off by number clears C_Ta.
    form.SetTrackEnabled(2, false);
    EXPECT_FALSE(controls["C_Ta"].checked);
}

// afterClicks holds the mode expected after each click, and its length sets the number of clicks.
struct CycleCase {
    const char* name;
    bool hid;
    bool english;
    std::uint16_t revision;
    std::vector<SentinelMode> afterClicks;
};

class SentinelCycleTest : public ConfigFormTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(SentinelCycleTest, ClicksOnStandardDelimitersStepTheMode) {
    const CycleCase& c = GetParam();
    host.revision = c.revision;
    // The interface comes before English, which a change of interface would clear.
    Check(c.hid ? "RB_KDV_HID" : "RB_KDV_VCP", true);
    form.SetEnglishMode(c.english);
    std::vector<SentinelMode> seen;
    for (std::size_t i = 0; i < c.afterClicks.size(); ++i) {
        Toggle("C_DLP");
        seen.push_back(form.CurrentSentinelMode());
        // A click first flips the box, so on the way from QuestionMark to Colon it becomes
        // unchecked. The form has to check it again, since standard delimiters are still on.
        EXPECT_EQ(controls["C_DLP"].checked, seen.back() != SentinelMode::Off);
    }
    EXPECT_EQ(seen, c.afterClicks);
}

using enum SentinelMode;
// Colon appears in HID without English from revision 0x0140 on; in the other cases Off follows
// QuestionMark directly. The click after Off shows the cycle starting over.
INSTANTIATE_TEST_SUITE_P(
    Modes, SentinelCycleTest,
    ::testing::Values(
        CycleCase{"HidNewFirmware", true, false, 0x0140, {QuestionMark, Colon, Off, QuestionMark}},
        CycleCase{"HidOldFirmware", true, false, 0x013F, {QuestionMark, Off, QuestionMark}},
        CycleCase{"HidEnglish", true, true, 0x0150, {QuestionMark, Off, QuestionMark}},
        CycleCase{"Vcp", false, false, 0x0150, {QuestionMark, Off, QuestionMark}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigFormTest, SentinelCaptionsAndPlacesFollowTheMode) {
    Toggle("C_DLP");
    EXPECT_EQ(controls["L_DT2"].caption, ";[trilha 2]?");
    EXPECT_EQ(controls["L_DT1"].left, 92);
    EXPECT_EQ(controls["L_DT3"].left, 102);
    Toggle("C_DLP");
    EXPECT_EQ(controls["L_DT3"].caption, "Ç[trilha 3]:");
    EXPECT_EQ(controls["L_DT2"].left, 98);
}

TEST_F(ConfigFormTest, EnglishModeTurnedOnInColonKeepsColonUntilTheNextClick) {
    Toggle("C_DLP");
    Toggle("C_DLP");
    form.MI_InglesClick();
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Colon);
    // English takes Colon out of the cycle as a target, but a form already in Colon still steps on
    // to Off.
    Toggle("C_DLP");
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Off);
}

TEST_F(ConfigFormTest, InterfaceChangeFromQuestionMark) {
    Toggle("C_DLP");
    // A change of interface moves the mode one step by the rules of the interface now chosen: from
    // QuestionMark, VCP goes to Off and HID, further down, to Colon.
    Check("RB_KDV_VCP", true);
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Off);
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "_");
    EXPECT_FALSE(controls["E_DiT12"].visible);
    EXPECT_FALSE(controls["C_Capital"].enabled);
    EXPECT_FALSE(controls["MI_Ingles"].enabled);

    Toggle("C_DLP");
    Check("RB_KDV_HID", true);
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Colon);
}

TEST_F(ConfigFormTest, InterfaceChangeClearsFieldsAndModes) {
    Field("E_DfT11") = "CR";
    form.SetEnglishMode(true);
    form.SetMacMode(true);
    Check("C_Capital", true);
    Check("RB_KDV_VCP", true);
    EXPECT_EQ(Field("E_DfT11"), "");
    EXPECT_FALSE(form.EnglishMode());
    EXPECT_FALSE(controls["MI_MAC"].checked);
    EXPECT_FALSE(controls["C_Capital"].checked);
}

TEST_F(ConfigFormTest, PresetEnterLocksStandardDelimitersInQuestionMark) {
    Pick("Enter");
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::QuestionMark);
    EXPECT_FALSE(controls["C_DLP"].enabled);
    EXPECT_EQ(Field("E_DfT21"), "ENTER");
    EXPECT_FALSE(form.UserDelimiterMode);
    EXPECT_FALSE(controls["E_DiG1"].visible);
    // Going back to the user preset frees the box and empties the fields, so the preset's texts do
    // not stay as a starting point.
    Pick("Usuário");
    EXPECT_TRUE(controls["C_DLP"].enabled);
    EXPECT_EQ(Field("E_DfT21"), "");
    EXPECT_TRUE(controls["E_DfG2"].visible);
}

TEST_F(ConfigFormTest, PresetCtrlAbEnter) {
    Pick("^A..^B Enter");
    // Track 1 gets ENTER alone. ^A and ^B go round tracks 2 and 3, which moves ENTER to their
    // second end field.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"E_DiT11", ""},   {"E_DfT11", "ENTER"}, {"E_DfT12", ""},
        {"E_DiT21", "^A"}, {"E_DfT21", "^B"},    {"E_DfT22", "ENTER"},
        {"E_DiT31", "^A"}, {"E_DfT31", "^B"},    {"E_DfT32", "ENTER"}};
    for (const auto& [field, text] : expected) {
        EXPECT_EQ(Field(field), text) << field;
    }
}

TEST_F(ConfigFormTest, RecognisePresetInVcp) {
    Check("RB_KDV_VCP", true);
    Pick("CR LF");
    form.RecognisePreset();
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "CR LF");
    // One differing text is enough to lose the match: the fields decide, not the entry that was
    // picked.
    Field("E_DiT11") = "STX";
    form.RecognisePreset();
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "_");
    Pick("STX..ETX");
    form.RecognisePreset();
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "STX..ETX");
    Pick("CR");
    form.RecognisePreset();
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "CR");
}

TEST_F(ConfigFormTest, RecognisePresetInHidIsAlwaysTheUserPreset) {
    Pick("Enter");
    // The texts match "Enter", yet HID gives the user preset. Recognising it keeps the texts,
    // while picking it would empty them.
    form.RecognisePreset();
    EXPECT_EQ(SelectedText(controls["CB_Deli"]), "Usuário");
    EXPECT_TRUE(form.UserDelimiterMode);
    EXPECT_EQ(Field("E_DfT11"), "ENTER");
}

TEST_F(ConfigFormTest, CaptureFillsTheFocusedFieldOnlyInHidUserMode) {
    const Control* field = &controls["E_DfT11"];
    form.CaptureKey(13, 0, field);
    EXPECT_EQ(Field("E_DfT11"), "ENTER");
    form.CaptureKey('B', CtrlBit, field);
    EXPECT_EQ(Field("E_DfT11"), "^B");
    form.CaptureKey('5', ShiftBit, field); // the percent sign is the reader's own
    EXPECT_EQ(Field("E_DfT11"), "^B");
    form.CaptureKey(191, 0, field); // ";" only while standard delimiters are on
    EXPECT_EQ(Field("E_DfT11"), "^B");
    Toggle("C_DLP");
    form.CaptureKey(191, 0, field);
    EXPECT_EQ(Field("E_DfT11"), ";");
    EXPECT_FALSE(host.synced); // from the C_DLP click, not from the capture
    // Set back by hand, so that the next capture shows whether it touches the flag.
    host.synced = true;
    form.CaptureKey('A', 0, field);
    EXPECT_TRUE(host.synced);
    // Without a focused field the key is dropped and the last text stays.
    form.CaptureKey('A', 0, nullptr);
    EXPECT_EQ(Field("E_DfT11"), "A");

    // With a preset other than the user's, the fields belong to the preset and the Z is ignored.
    Pick("Enter");
    form.CaptureKey('Z', 0, field);
    EXPECT_EQ(Field("E_DfT11"), "ENTER");
}

// The fronts without a window (the command line, the stand-in, the fuzzers) start from these
// named settings; they are what the window's controls hold.
TEST(ConfigFormBinding, TheWindowHoldsTheDesignedAndTheStartSettings) {
    // Built without FormBench, whose constructor already selects HID and would hide the designed
    // state.
    ControlSet controls;
    CreateMainWindowLayout(controls);
    RecordingHost host;
    ConfigForm form(controls, host);
    EXPECT_EQ(form.Settings(), DesignedSettings());
    controls.SetChecked(controls["RB_KDV_HID"], true);
    EXPECT_EQ(form.Settings(), StartSettings());
}

TEST_F(ConfigFormTest, SettingsShownAreReadBackAndDrawn) {
    ReaderSettings shown = StartSettings();
    shown.keyboardHid = false;
    shown.english = true;
    shown.sequenceRow = 4; // 2-1-3
    // Indexed by track, not by place: the second entry is track 2, which row 4 puts first, so L_Ta
    // is the one drawn in red.
    shown.trackEnabled = {true, false, true};
    shown.standardDelimiters = true;
    // Clicks with English on would not reach Colon; Show takes the settings as they are, without
    // going through the cycle.
    shown.sentinels = SentinelMode::Colon;
    shown.sendError = true;
    shown.forceCapitals = true;
    for (std::size_t g = 0; g < shown.delimiters.size(); ++g) {
        // Group g holds ^ with the letter A + g, and CR second when g is odd: group 5 gives CR in
        // E_DfT32, group 6 gives ^G in E_DiG1.
        shown.delimiters[g] = {"^" + std::string(1, static_cast<char>('A' + g)), g % 2 ? "CR" : ""};
    }
    form.Show(shown);
    EXPECT_EQ(form.Settings(), shown);
    EXPECT_EQ(Labels(controls), (std::vector<std::string>{"T2", "T1", "T3"}));
    EXPECT_EQ(controls["L_Ta"].font.color, Red); // track 2 is not sent
    EXPECT_TRUE(controls["RB_KBD_VCP"].checked);
    EXPECT_TRUE(controls["I_EUA"].visible);
    EXPECT_EQ(Field("E_DfT32"), "CR");
    EXPECT_EQ(Field("E_DiG1"), "^G");
    EXPECT_EQ(controls["L_DT2"].caption, "Ç[trilha 2]:");
    EXPECT_EQ(controls["L_DT2"].left, 98);
    EXPECT_TRUE(controls["C_DLP"].checked);
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Colon);

    // Clearing the delimiters turns English off as well, but leaves the sentinel mode alone.
    form.ClearDelimiters();
    for (std::string_view field : DelimiterFieldNames) {
        EXPECT_EQ(Field(field), "") << field;
    }
    EXPECT_FALSE(controls["I_EUA"].visible);
    EXPECT_FALSE(controls["MI_Ingles"].checked);
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Colon);
}

} // namespace
} // namespace kardiv
