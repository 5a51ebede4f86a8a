/*
 * Checks the reader's configuration block in both directions: what BuildConfigBlock writes from
 * the controls, and what ApplyConfigBlock makes of a block. The tests set controls through the
 * bench and compare the two option bytes and the seven-byte delimiter groups after them, or carry
 * the block over to a second form. The host's firmware revision counts on both sides: it can
 * refuse a build, and it decides whether Colon is accepted on reading. Refusals and warnings are
 * read from the host's message list.
 */
#include "config_form.h"
#include "config_form_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

std::vector<std::uint8_t> Group(const ConfigBuffer& b, std::size_t offset) {
    return {b.begin() + offset, b.begin() + offset + TConfigBlock::GroupSize};
}

constexpr std::uint8_t F = 0xFF;

// An empty group is a zero terminator followed by 0xFF up to seven bytes. The eight groups start
// at 2, 9 and so on up to 51, so the loop ends before byte 58. Byte 0 is 0x70: the three track
// bits and row 0, without the 0x80 of standard delimiters.
TEST_F(ConfigFormTest, EmptyFieldsWithoutSentinelsGiveEmptyGroups) {
    const auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[0], 0x70);
    EXPECT_EQ((*block)[1], ReaderHidBit | KeyboardHidBits);
    for (std::size_t offset = 2; offset < 58; offset += 7) {
        EXPECT_EQ(Group(*block, offset), (std::vector<std::uint8_t>{0, F, F, F, F, F, F}));
    }
    EXPECT_TRUE(BlockCrcMatches(*block));
    EXPECT_EQ((*block)[60], F);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ConfigFormTest, QuestionMarkSentinelsInVcp) {
    // The interface is chosen before the click, because changing it empties the fields and moves
    // the sentinel mode. One click then gives QuestionMark, which adds 0x80 to byte 0: 0x70
    // becomes 0xF0.
    Check("RB_KDV_VCP", true);
    Toggle("C_DLP");
    const auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[0], 0xF0);
    EXPECT_EQ(Group(*block, TConfigBlock::Track1Start),
              (std::vector<std::uint8_t>{0x25, 0, F, F, F, F, F}));
    EXPECT_EQ(Group(*block, TConfigBlock::Track1End),
              (std::vector<std::uint8_t>{0x3F, 0, F, F, F, F, F}));
    EXPECT_EQ(Group(*block, TConfigBlock::Track2Start),
              (std::vector<std::uint8_t>{0x3B, 0, F, F, F, F, F}));
}

TEST_F(ConfigFormTest, SentinelsSitAroundTheAdditionalDelimiters) {
    Toggle("C_DLP");
    Toggle("C_DLP"); // Colon, HID
    Field("E_DiT21") = "^A";
    Field("E_DiT22") = "%";
    Field("E_DfT21") = "ENTER";
    const auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    // A start sentinel follows the additional texts and an end sentinel precedes them, so both
    // touch the track data. 0x11 marks Ctrl and 0x12 Shift for the byte after it: ^A is 11 41, %
    // is 12 25, and 7F is the Ç. These five bytes leave room for the terminator and one 0xFF.
    EXPECT_EQ(Group(*block, TConfigBlock::Track2Start),
              (std::vector<std::uint8_t>{0x11, 0x41, 0x12, 0x25, 0x7F, 0, F}));
    EXPECT_EQ(Group(*block, TConfigBlock::Track2End),
              (std::vector<std::uint8_t>{0x12, 0x3A, 0x0D, 0, F, F, F}));
}

TEST_F(ConfigFormTest, NoTrackEnabledWarnsButStillBuilds) {
    for (const char* box : {"C_Ta", "C_Tb", "C_Tc"}) {
        Check(box, false);
    }
    const auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[0] & 0x70, 0);
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 "Sem trilhas ativadas o leitor não funcionará corretamente"}));
}

// enable is a plain function pointer, so the lambdas below cannot capture and get the form and the
// controls as arguments. bit is the option expected in byte 1, or 0 for a setting that has none
// there, as Colon.
struct GateCase {
    const char* name;
    void (*enable)(ConfigForm&, ControlSet&);
    std::uint8_t bit;
    const char* refusal;
};

class FirmwareGateTest : public ConfigFormTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(FirmwareGateTest, OldFirmwareRefusesNewFirmwareAccepts) {
    const GateCase& g = GetParam();
    // The setting goes in while the host still has revision 0x0150: below 0x0140 the clicks would
    // pass over Colon and leave nothing to refuse.
    g.enable(form, controls);
    host.revision = 0x0140;
    auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    if (g.bit != 0) {
        EXPECT_EQ((*block)[1] & g.bit, g.bit);
    }
    // This is the revision just below the first accepted one. The exact message list also proves
    // that the build at 0x0140 said nothing.
    host.revision = 0x013F;
    EXPECT_FALSE(form.BuildConfigBlock());
    EXPECT_EQ(host.messages, (std::vector<std::string>{g.refusal}));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, FirmwareGateTest,
    ::testing::Values(GateCase{"English",
                               [](ConfigForm& f, ControlSet&) { f.SetEnglishMode(true); },
                               EnglishModeBit,
                               "VRN418 com Firmware Versão<1.4 não aceita modo inglês"},
                      GateCase{"Mac", [](ConfigForm& f, ControlSet&) { f.SetMacMode(true); },
                               MacModeBit, "VRN418 com Firmware Versão<1.4 não aceita modo MAC"},
                      GateCase{"Colon",
                               [](ConfigForm&, ControlSet& c) {
                                   for (int i = 0; i < 2; ++i) {
                                       c.SetChecked(c["C_DLP"], !c["C_DLP"].checked);
                                   }
                               },
                               0, "VRN418 com Firmware Versão<1.4 não aceita Ç"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigFormTest, GatesRunEnglishFirst) {
    host.revision = 0x0100;
    form.SetEnglishMode(true);
    form.SetMacMode(true);
    EXPECT_FALSE(form.BuildConfigBlock());
    // The build stops at the first gate that refuses, so the Mac mode adds no second message.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "VRN418 com Firmware Versão<1.4 não aceita modo inglês");
}

// Builds the block of one form and applies it to a fresh one.
class RoundTripTest : public ConfigFormTest {
protected:
    void Transfer() {
        const auto block = form.BuildConfigBlock();
        ASSERT_TRUE(block);
        // The revision goes over before the block, since ApplyConfigBlock needs it to decide
        // whether Colon may stand.
        other_.host.revision = host.revision;
        other_.form.ApplyConfigBlock(*block);
    }
    FormBench other_;
};

TEST_F(RoundTripTest, HidSettingsComeBackWithTheirCanonicalNames) {
    // The swap comes first because it checks every track again. In row 1 the second place holds
    // track 3, so clearing C_Tb turns off track 3 and not track 2.
    form.SB_SwapClick(); // 2-3-1
    Check("C_Tb", false);
    Toggle("C_DLP");
    Check("C_SendError", true);
    Check("C_Capital", true);
    form.SetMacMode(true);
    Field("E_DiG1") = "stx";
    Field("E_DfG1") = "x";
    Field("E_DfG2") = "cr";
    Field("E_DfT31") = "^b";
    Field("E_DiT11") = "1";
    Field("E_DiT12") = "a";
    Transfer();
    ConfigForm& f = other_.form;
    EXPECT_EQ(f.SequenceIndex, 1);
    EXPECT_FALSE(other_.controls["C_Tb"].checked);
    EXPECT_FALSE(f.IsTrackEnabled(3));
    EXPECT_EQ(f.CurrentSentinelMode(), SentinelMode::QuestionMark);
    EXPECT_TRUE(other_.controls["C_SendError"].checked);
    EXPECT_TRUE(other_.controls["C_Capital"].checked);
    EXPECT_TRUE(f.MacMode());
    EXPECT_FALSE(f.EnglishMode());
    EXPECT_EQ(other_.Field("E_DiG1"), std::string(1, '\x02')); // HID names only TAB, ENTER, SPC
    // Byte 0x0D is named ENTER in HID and CR in VCP, so the typed "cr" comes back under the other
    // name.
    EXPECT_EQ(other_.Field("E_DfG2"), "ENTER");
    EXPECT_EQ(other_.Field("E_DfT31"), "^B");
    EXPECT_EQ(other_.Field("E_DiT12"), "A");
    EXPECT_EQ(SelectedText(other_.controls["CB_Deli"]), "Usuário");
    EXPECT_TRUE(other_.controls["C_DLP"].enabled);
}

TEST_F(RoundTripTest, VcpColonIsNotKeptAndPresetsAreRecognised) {
    Check("RB_KDV_VCP", true);
    Check("RB_KBD_VCP", true);
    Pick("CR LF");
    Toggle("C_DLP");
    Check("C_SendBCC", true);
    Transfer();
    EXPECT_TRUE(other_.controls["RB_KDV_VCP"].checked);
    EXPECT_TRUE(other_.controls["RB_KBD_VCP"].checked);
    EXPECT_TRUE(other_.controls["C_SendBCC"].checked);
    EXPECT_EQ(other_.form.CurrentSentinelMode(), SentinelMode::QuestionMark);
    EXPECT_EQ(SelectedText(other_.controls["CB_Deli"]), "CR LF");
    EXPECT_EQ(other_.Field("E_DfT32"), "LF");
}

TEST_F(RoundTripTest, ColonComesBackOnlyWhereTheReaderCanHoldIt) {
    Toggle("C_DLP");
    Toggle("C_DLP");
    Transfer();
    EXPECT_EQ(other_.form.CurrentSentinelMode(), SentinelMode::Colon);
    EXPECT_EQ(other_.controls["L_DT2"].caption, "Ç[trilha 2]:");
    EXPECT_TRUE(other_.controls["C_DLP"].checked);

    // The sender keeps revision 0x0150, or the Colon gate would refuse the build. Only the
    // receiver is lowered, and the same bytes then give Off with the box cleared.
    auto block = form.BuildConfigBlock();
    ASSERT_TRUE(block);
    other_.host.revision = 0x013F;
    other_.form.ApplyConfigBlock(*block);
    EXPECT_EQ(other_.form.CurrentSentinelMode(), SentinelMode::Off);
    EXPECT_FALSE(other_.controls["C_DLP"].checked);
}

TEST_F(ConfigFormTest, ApplyReadsRawImages) {
    ConfigBuffer b;
    b.fill(F);
    b[0] = 0x80 | 0x08 | 0x70; // standard delimiters, two-track head, all tracks, row 0
    b[1] = 0x04;               // VCP reader, keyboard judged by bit 1 alone: VCP
    // Start and end groups for tracks 1 to 3, then two more that are empty. In track 1's end group
    // the leading 3F is taken as the sentinel, so 0D and 0A move up into the two fields as CR and
    // LF.
    const std::uint8_t groups[8][7] = {
        {0x25, 0x00, F, F, F, F, F},       {0x3F, 0x0D, 0x0A, 0x00, F, F, F},
        {0x53, 0x3B, 0x00, F, F, F, F},    {0x3F, 0x00, F, F, F, F, F},
        {0x41, 0x42, 0x43, 0x00, F, F, F}, {0x3F, 0x00, F, F, F, F, F},
        {0x00, F, F, F, F, F, F},          {0x00, F, F, F, F, F, F}};
    for (int g = 0; g < 8; ++g) {
        std::copy(std::begin(groups[g]), std::end(groups[g]), b.begin() + 2 + 7 * g);
    }
    form.ApplyConfigBlock(b);
    EXPECT_TRUE(controls["RB_KDV_VCP"].checked);
    EXPECT_TRUE(controls["RB_KBD_VCP"].checked);
    EXPECT_TRUE(host.twoTrackHead);
    EXPECT_EQ(Field("E_DiT11"), "");
    EXPECT_EQ(Field("E_DfT11"), "CR");
    EXPECT_EQ(Field("E_DfT12"), "LF");
    EXPECT_EQ(Field("E_DiT21"), "S");
    EXPECT_EQ(Field("E_DiT22"), ""); // the sentinel in the second place is dropped
    EXPECT_EQ(Field("E_DiT31"), "A");
    EXPECT_EQ(Field("E_DiT32"), "B"); // the third text is lost
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::QuestionMark);
}

TEST_F(ConfigFormTest, ApplyWithoutStandardDelimitersShowsTextsAsTheyCome) {
    ConfigBuffer b;
    b.fill(F);
    b[0] = 0x06; // an unused row
    b[1] = 0x01;
    // With 0x80 clear in byte 0 no byte counts as a sentinel, so 25 and 3B land in the fields as %
    // and ;. The third text, 3F, has no field to go to.
    const std::uint8_t start[] = {0x25, 0x3B, 0x3F, 0x00};
    std::copy(std::begin(start), std::end(start), b.begin() + TConfigBlock::Track1Start);
    b[TConfigBlock::Track1End] = 0x00;
    form.ApplyConfigBlock(b);
    EXPECT_EQ(Field("E_DiT11"), "%");
    EXPECT_EQ(Field("E_DiT12"), ";");
    // The used rows are 0 to 5. Row 6 is kept as read, and its places show T0 because no track
    // belongs to them.
    EXPECT_EQ(form.SequenceIndex, 6);
    EXPECT_EQ(controls["L_Ta"].caption, "T0");
    EXPECT_FALSE(form.IsTrackEnabled(1));
    EXPECT_EQ(form.CurrentSentinelMode(), SentinelMode::Off);
}

} // namespace
} // namespace kardiv
