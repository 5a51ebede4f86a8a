/*
 * Compares the settings read from a reader's block with those another set of settings would
 * program, and pins the lines that name the differences. A Bench starts from the set-up's
 * settings; Block builds an image from it, SettingsOfBlock reads that image back, and
 * ProgrammedSettings brings the other side into comparable form. CompareSettings takes the
 * reader's side first, and Lines turns its result into text under the caller's words for the two
 * sides. An image has to be read with the revision it was built for.
 */
#include "settings_block.h"
#include "settings_comparison.h"
#include "settings_rules.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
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

// Settings as the window's set-up leaves them, changed through the rules a user's clicks run.
struct Bench {
    explicit Bench(std::uint16_t firmware = 0x0150) : revision(firmware) {}
    void Vcp() { SetReaderInterface(s, false, revision); }
    void Pick(std::string_view preset) { ApplyPreset(s, preset, revision); }
    void ToggleStandard() { SetStandardDelimiters(s, !s.standardDelimiters, revision); }
    // Gives a reference into s, so assigning to it changes the field directly, without running a
    // rule.
    std::string& First(std::size_t group) { return s.delimiters[group].first; }
    // The track shown in a place of the send order.
    bool& TrackAt(std::size_t place) { return s.trackEnabled[s.Sequence()[place] - 1]; }
    // The result may be empty, so callers assert that it holds an image before they dereference
    // it.
    std::optional<ConfigBuffer> Block() const { return BuildConfigBlock(s, revision).image; }

    std::uint16_t revision;
    ReaderSettings s = StartSettings();
};

// Whatever settings program read back as the same settings: the comparison finds nothing
// between settings and the image they build, whichever spelling its fields use.
TEST(SettingsComparison, SettingsMatchTheImageTheyBuild) {
    const struct {
        const char* what;
        std::uint16_t revision;
        std::function<void(Bench&)> set;
    } cases[] = {
        {"the set-up's settings", 0x0150, [](Bench&) {}},
        {"VCP with the CR LF preset", 0x0150,
         [](Bench& b) {
             b.Vcp();
             b.Pick("CR LF");
         }},
        {"HID colon sentinels and ENTER", 0x0150,
         [](Bench& b) {
             b.ToggleStandard();
             b.ToggleStandard();
             b.First(3) = "ENTER";
             b.First(0) = "^A";
         }},
        {"question-mark sentinels, lower-case names", 0x0130,
         [](Bench& b) {
             b.ToggleStandard();
             b.First(5) = "tab";
             b.First(6) = "stx";
         }},
        {"English and Mac, swapped order, tracks off", 0x0150,
         [](Bench& b) {
             b.s.english = true;
             b.s.mac = true;
             SwapSequence(b.s);
             SwapSequence(b.s);
             b.TrackAt(1) = false;
             b.s.forceCapitals = true;
             b.s.sendError = true;
         }},
        {"VCP with BCC and a cedilla", 0x0150,
         [](Bench& b) {
             b.Vcp();
             b.s.sendBcc = true;
             b.s.keyboardHid = false;
             b.First(7) = "Ç";
         }},
    };
    for (const auto& c : cases) {
        // Every row runs on a new Bench, so no row sees the changes of another.
        Bench bench(c.revision);
        c.set(bench);
        const auto block = bench.Block();
        ASSERT_TRUE(block) << c.what;
        const ReaderSettings held = SettingsOfBlock(*block, c.revision);
        // The settings go through ProgrammedSettings because an image does not keep how a field
        // was spelled: "tab" typed in lower case must still match what the block gives back.
        EXPECT_EQ(Lines(CompareSettings(held, ProgrammedSettings(bench.s), Language::English),
                        "in the reader", "in the file"),
                  std::vector<std::string>{})
            << c.what;
    }
}

// Each differing setting is named once, in the window's order, with both values.
TEST(SettingsComparison, DifferencesAreNamedInTheSettingsOwnWords) {
    Bench reader;
    reader.Vcp();
    reader.Pick("CR LF");
    reader.ToggleStandard();
    const auto block = reader.Block();
    ASSERT_TRUE(block);

    Bench file;
    file.Vcp();
    file.Pick("CR LF");
    // The preset left CR in the first text and LF in the second; clearing the second makes the
    // file's side plain CR.
    file.s.delimiters[3].second = "";
    file.First(6) = "STX";
    SwapSequence(file.s);
    // The place is looked up after the swap, when the order is 2, 3, 1, so track 1 is switched
    // off. Before the swap the same call would have hit track 3.
    file.TrackAt(2) = false;

    const ReaderSettings held = SettingsOfBlock(*block, 0x0150);
    const ReaderSettings wanted = ProgrammedSettings(file.s);
    EXPECT_EQ(
        Lines(CompareSettings(held, wanted, Language::English), "in the reader", "in the file"),
        (std::vector<std::string>{
            "send order: T1 > T2 > T3 in the reader, T2 > T3 > T1 in the file",
            "track 1: sent in the reader, not sent in the file",
            "standard delimiters: % ; ? in the reader, off in the file",
            "track 2 end delimiter: CR LF in the reader, CR in the file",
            "global start delimiter: none in the reader, STX in the file",
        }));
    // The language changes the names and values, while the words for the two sides are passed in
    // by the caller.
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
    Bench reader;
    const auto block = reader.Block();
    ASSERT_TRUE(block);
    ConfigBuffer twoTrackHead = *block;
    // The bit is set in a finished image, so the CRC has to be stored again to agree with the
    // changed byte. The expected list has no line for this bit.
    twoTrackHead[TConfigBlock::TrackOptions] |= TwoTrackHeadBit;
    StoreBlockCrc(twoTrackHead);

    Bench file;
    file.Vcp();
    // The keyboard interface is a setting apart from the reader interface and gets its own line in
    // the result.
    file.s.keyboardHid = false;
    file.s.sendBcc = true;
    file.s.english = true;
    file.s.mac = true;
    EXPECT_EQ(Lines(CompareSettings(SettingsOfBlock(twoTrackHead, 0x0150),
                                    ProgrammedSettings(file.s), Language::English),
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
