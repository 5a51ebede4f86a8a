#include "block_settings.h"
#include "config_form_fixture.h"
#include "settings_comparison.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

std::vector<std::string> Lines(const std::vector<SettingDifference>& differences,
                               std::string_view readerSide, std::string_view otherSide) {
    std::vector<std::string> lines;
    for (const SettingDifference& d : differences) {
        lines.push_back(DifferenceLine(d, readerSide, otherSide));
    }
    return lines;
}

// Whatever a form programs reads back as the same settings: the comparison finds nothing
// between a form and the image it builds, whichever spelling its fields use.
TEST(SettingsComparison, AFormMatchesTheImageItBuilds) {
    const struct {
        const char* what;
        std::uint16_t revision;
        std::function<void(FormBench&)> set;
    } cases[] = {
        {"the set-up's form", 0x0150, [](FormBench&) {}},
        {"VCP with the CR LF preset", 0x0150,
         [](FormBench& b) {
             b.Check("RB_KDV_VCP", true);
             b.Pick("CR LF");
         }},
        {"HID colon sentinels and ENTER", 0x0150,
         [](FormBench& b) {
             b.Toggle("C_DLP");
             b.Toggle("C_DLP");
             b.Field("E_DfT21") = "ENTER";
             b.Field("E_DiT11") = "^A";
         }},
        {"question-mark sentinels, lower-case names", 0x0130,
         [](FormBench& b) {
             b.Toggle("C_DLP");
             b.Field("E_DfT31") = "tab";
             b.Field("E_DiG1") = "stx";
         }},
        {"English and Mac, swapped order, tracks off", 0x0150,
         [](FormBench& b) {
             b.form.SetEnglishMode(true);
             b.form.SetMacMode(true);
             b.form.SB_SwapClick();
             b.form.SB_SwapClick();
             b.Check("C_Tb", false);
             b.Check("C_Capital", true);
             b.Check("C_SendError", true);
         }},
        {"VCP with BCC and a cedilla", 0x0150,
         [](FormBench& b) {
             b.Check("RB_KDV_VCP", true);
             b.Check("C_SendBCC", true);
             b.Check("RB_KBD_VCP", true);
             b.Field("E_DfG1") = "Ç";
         }},
    };
    for (const auto& c : cases) {
        FormBench bench;
        bench.host.revision = c.revision;
        c.set(bench);
        const auto block = bench.form.BuildConfigBlock();
        ASSERT_TRUE(block) << c.what;
        const ReaderSettings held = SettingsOfBlock(*block, c.revision);
        EXPECT_EQ(Lines(CompareSettings(held, SettingsOfForm(bench.form), Language::English),
                        "in the reader", "in the file"),
                  std::vector<std::string>{})
            << c.what;
    }
}

// Each differing setting is named once, in the window's order, with both values.
TEST(SettingsComparison, DifferencesAreNamedInTheSettingsOwnWords) {
    FormBench reader;
    reader.Check("RB_KDV_VCP", true);
    reader.Pick("CR LF");
    reader.Toggle("C_DLP");
    const auto block = reader.form.BuildConfigBlock();
    ASSERT_TRUE(block);

    FormBench file;
    file.Check("RB_KDV_VCP", true);
    file.Pick("CR LF");
    file.Field("E_DfT22") = "";
    file.Field("E_DiG1") = "STX";
    file.form.SB_SwapClick();
    file.Check("C_Tc", false);

    const ReaderSettings held = SettingsOfBlock(*block, 0x0150);
    const ReaderSettings wanted = SettingsOfForm(file.form);
    EXPECT_EQ(
        Lines(CompareSettings(held, wanted, Language::English), "in the reader", "in the file"),
        (std::vector<std::string>{
            "send order: T1 > T2 > T3 in the reader, T2 > T3 > T1 in the file",
            "track 1: sent in the reader, not sent in the file",
            "standard delimiters: % ; ? in the reader, off in the file",
            "track 2 end delimiter: CR LF in the reader, CR in the file",
            "global start delimiter: none in the reader, STX in the file",
        }));
    EXPECT_EQ(Lines(CompareSettings(held, wanted, Language::Portuguese), "no leitor", "na janela"),
              (std::vector<std::string>{
                  "Sequência de envio: T1 > T2 > T3 no leitor, T2 > T3 > T1 na janela",
                  "Trilha 1: envia no leitor, não envia na janela",
                  "Delimit. Padrão: % ; ? no leitor, não na janela",
                  "Delimitador Final Trilha 2: CR LF no leitor, CR na janela",
                  "Delimitador Inicial Global: nenhum no leitor, STX na janela",
              }));
}

// The options and interfaces each have their own line; the reader's head bit is not a setting.
TEST(SettingsComparison, OptionsAndInterfacesDiffer) {
    FormBench reader;
    const auto block = reader.form.BuildConfigBlock();
    ASSERT_TRUE(block);
    ConfigBuffer twoTrackHead = *block;
    twoTrackHead[TConfigBlock::TrackOptions] |= TwoTrackHeadBit;
    StoreBlockCrc(twoTrackHead);

    FormBench file;
    file.Check("RB_KDV_VCP", true);
    file.Check("RB_KBD_VCP", true);
    file.Check("C_SendBCC", true);
    file.form.SetEnglishMode(true);
    file.form.SetMacMode(true);
    EXPECT_EQ(Lines(CompareSettings(SettingsOfBlock(twoTrackHead, 0x0150),
                                    SettingsOfForm(file.form), Language::English),
                    "in the reader", "in the file"),
              (std::vector<std::string>{
                  "reader interface: USB HID in the reader, USB VCP in the file",
                  "keyboard interface: USB HID in the reader, USB VCP in the file",
                  "send BCC: off in the reader, on in the file",
                  "English mode: off in the reader, on in the file",
                  "Mac mode: off in the reader, on in the file",
              }));
}

} // namespace
} // namespace kardiv
