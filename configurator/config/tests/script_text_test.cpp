/*
 * Tests the script text functions from raw file content to delimiter texts, and from settings back
 * to a file. Content is split into lines, the lines are validated, and the validation yields the
 * range in which directives and their values are looked up; a delimiter value is then split into
 * two texts. Writing goes from settings to lines and from lines to one text. The early tests pin
 * each step alone with tables of exact results, while the last ones chain the steps, so that a
 * written script has to survive its own reading.
 */
#include "byte_names.h"
#include "script_text.h"
#include "text_chars.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

// One character in two UTF-8 bytes, which shows whether a limit counts characters or bytes.
const std::string Cedilla = "\xC3\x87";

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

TEST(SplitScriptLines, EndsLinesAtCrLfLfOrALoneCr) {
    // A line end closes a line without opening another, so "a\r\n" is one line. CR then LF is one
    // end, but LF then CR is two. The byte order mark is dropped only at the very start. The NUL
    // row passes explicit lengths because a plain literal would end at the NUL.
    const struct {
        std::string content;
        ScriptLines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"\xEF\xBB\xBF[QVKDV]\r\n", {"[QVKDV]"}},
        {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitScriptLines(c.content), c.lines) << testing::PrintToString(c.content);
    }
}

TEST(JoinScriptLines, EndsEveryLineWithCrLfAndSplitsBack) {
    const ScriptLines lines = {"[QVKDV]", "", "&M1S \xC3\x87", "[FIM]"};
    EXPECT_EQ(JoinScriptLines(lines), "[QVKDV]\r\n\r\n&M1S \xC3\x87\r\n[FIM]\r\n");
    EXPECT_EQ(SplitScriptLines(JoinScriptLines(lines)), lines);
}

struct ValidationCase {
    const char* name;
    ScriptLines lines;
    const char* message; // "" when valid
};

TEST(ValidateScript, FindsTheLabelsAndRejectsUnknownDirectives) {
    // A directive is judged by its first five characters: &SEQ123 is refused as &SEQ1, while the
    // extra letters of &INGLESXYZ come too late to matter. The closing label is looked for after
    // the opening one, so [FIM] ahead of [QVKDV] counts as missing, and lines after it are not
    // checked. The notice names the first bad line, with ASCII letters in capitals and ç left as
    // it is.
    const ValidationCase cases[] = {
        {"labels only", {"[QVKDV]", "[FIM]"}, ""},
        {"labels in any case and place", {"", "  [qvkdv]  ", "&hid", "x [fim] x"}, ""},
        {"blank and junk lines before the label", {"", "  ", "junk", "[QVKDV]", "[FIM]"}, ""},
        {"lines after the closing label", {"[QVKDV]", "[FIM]", "{nota}"}, ""},
        {"long directive spelled out", {"[QVKDV]", "&INGLESXYZ", "&MAC", "[FIM]"}, ""},
        {"blanks before a directive", {"[QVKDV]", "   &M1S STX", "\t&seq 123", "[FIM]"}, ""},
        {"no labels", {"&HID"}, "Falta r\xC3\xB3tulo [QVKDV]"},
        {"directive before the label",
         {"", " &HID", "[QVKDV]", "[FIM]"},
         "Falta r\xC3\xB3tulo [QVKDV]"},
        {"no closing label", {"[QVKDV]", "&HID"}, "Falta r\xC3\xB3tulo [FIM]"},
        {"closing label first", {"[FIM]", "[QVKDV]"}, "Falta r\xC3\xB3tulo [FIM]"},
        {"value glued to the directive",
         {"[QVKDV]", "&SEQ123", "[FIM]"},
         "Diretiva &SEQ1 n\xC3\xA3o reconhecida"},
        {"comment",
         {"[QVKDV]", "&HID", "{nota}", "&XYZ", "[FIM]"},
         "Diretiva {NOTA n\xC3\xA3o reconhecida"},
        {"five whole characters",
         {"[QVKDV]", "\xC3\x87\xC3\xA7\xC3\x87\xC3\xA7\xC3\x87\xC3\xA7", "[FIM]"},
         "Diretiva \xC3\x87\xC3\xA7\xC3\x87\xC3\xA7\xC3\x87 n\xC3\xA3o reconhecida"},
        {"invalid bytes count one each",
         {"[QVKDV]", "\xFF\xC3\xC3\x87xyz", "[FIM]"},
         "Diretiva \xFF\xC3\xC3\x87XY n\xC3\xA3o reconhecida"},
        {"short unknown", {"[QVKDV]", "&M4", "[FIM]"}, "Diretiva &M4 n\xC3\xA3o reconhecida"},
    };
    for (const ValidationCase& c : cases) {
        ScriptValidation v = ValidateScript(c.lines);
        EXPECT_EQ(v.ok, std::string(c.message).empty()) << c.name;
        EXPECT_EQ(v.ok ? "" : NoticeText(v.notice, Language::Portuguese), c.message) << c.name;
    }
}

TEST(ValidateScript, SetsTheDirectiveRange) {
    ScriptValidation v = ValidateScript({"{x}", "[QVKDV]", "&HID", "", "&MAC", "[FIM]", "&CDC"});
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.range.FirstDirectiveLine, 2);
    EXPECT_EQ(v.range.LastDirectiveLine, 4);

    v = ValidateScript({"[QVKDV]", "[FIM]"});
    // With nothing between the labels, the first line lies one past the last; that is how an empty
    // range looks.
    EXPECT_EQ(v.range.FirstDirectiveLine, 1);
    EXPECT_EQ(v.range.LastDirectiveLine, 0);
}

TEST(HasDirective, FindsAnyCaseButOnlyInsideTheRange) {
    // &BCC stands before the opening label and &CAP after [FIM], so both are out of reach. &THID
    // must not answer for &HID, because the & belongs to the name searched for.
    const ScriptLines lines = {"x &BCC", "[QVKDV]", "&m1l", "&ingles", "&THID", "[FIM]", "&CAP"};
    ScriptRange range = ValidateScript(lines).range;
    EXPECT_TRUE(HasDirective(lines, range, "&M1L"));
    EXPECT_TRUE(HasDirective(lines, range, "&INGLES"));
    EXPECT_TRUE(HasDirective(lines, range, "&THID"));
    EXPECT_FALSE(HasDirective(lines, range, "&HID"));
    EXPECT_FALSE(HasDirective(lines, range, "&BCC"));
    EXPECT_FALSE(HasDirective(lines, range, "&CAP"));
    // A default range finds nothing, although the lines do contain &m1l.
    EXPECT_FALSE(HasDirective(lines, ScriptRange{}, "&M1L"));
}

TEST(DirectiveValue, TakesTwentyCharactersByColumnFromTheExactName) {
    // The value is a fixed cut: skip four characters of the line, take the next twenty, trim. The
    // blank after the name uses up one of the twenty, so nineteen letters, A to S, remain of the
    // alphabet. Blanks before the name shift the cut, which is why the &M3S line gives "M3S STX".
    // Names must match in exact case here, and the first matching line wins: &SEQ gives 231, not
    // 321.
    const ScriptLines lines = {
        "[QVKDV]",     "&m1s STX",
        "&SEQ 231",    "&M2S ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "   &M3S STX", "&MGS " + Repeat(Cedilla, 21),
        "&MGE ",       "&SEQ 321",
        "[FIM]",
    };
    ScriptRange range = ValidateScript(lines).range;
    EXPECT_EQ(DirectiveValue(lines, range, "&SEQ"), "231");
    EXPECT_EQ(DirectiveValue(lines, range, "&M1S"), "");
    EXPECT_EQ(DirectiveValue(lines, range, "&M2S"), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(DirectiveValue(lines, range, "&M3S"), "M3S STX");
    EXPECT_EQ(DirectiveValue(lines, range, "&MGS"), Repeat(Cedilla, 19));
    EXPECT_EQ(DirectiveValue(lines, range, "&MGE"), "");
    EXPECT_EQ(DirectiveValue(lines, range, "&M1E"), "");
}

TEST(SplitDelimiterValue, FillsTheTwoFieldsFromTheFirstBlank) {
    // The value is trimmed, then split at its first blank. The second text is cut from ten
    // characters that include that blank, so ABCDEFGHIJKL after STX ends at I. Without a blank the
    // first text stops at ten characters; with one it is kept whole, even at twelve. Byte names
    // are decoded after the split, so <20> can carry a blank that would otherwise separate or be
    // trimmed, and they are decoded once: <3C>C7> becomes <C7> and stays so.
    const struct {
        std::string value;
        std::string first;
        std::string second;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"CR", "CR", ""},
        {" CR LF ", "CR", "LF"},
        {"A B C", "A", "B C"},
        {"A  B", "A", "B"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJ", ""},
        {"ABCDEFGHIJKL X", "ABCDEFGHIJKL", "X"},
        {"STX ABCDEFGHIJKL", "STX", "ABCDEFGHI"},
        {Repeat(Cedilla, 11), Repeat(Cedilla, 10), ""},
        {"X " + Repeat(Cedilla, 10), "X", Repeat(Cedilla, 9)},
        // Bytes named by the writer read back as the bytes, each name one character.
        {"^<0A> STX", "^\n", "STX"},
        {"<20> <0D>", " ", "\r"},
        {"<3C>C7> <c7>", "<C7>", "<c7>"},
        {Repeat("<01>", 11), Repeat("\x01", 10), ""},
        {"X " + Repeat("<C7>", 10), "X", Repeat("\xC7", 9)},
    };
    for (const auto& c : cases) {
        DelimiterPair pair = SplitDelimiterValue(c.value);
        EXPECT_EQ(pair.first, c.first) << '"' << c.value << '"';
        EXPECT_EQ(pair.second, c.second) << '"' << c.value << '"';
    }
}

TEST(WriteScriptLines, WritesTheDirectivesInOrder) {
    ReaderSettings settings;
    settings.english = true;
    settings.sequenceRow = SequenceRowOf({2, 3, 1}).value();
    settings.trackEnabled = {true, true, true};
    settings.standardDelimiters = true;
    // Odd indexes are end delimiters and even ones start delimiters: 1, 3 and 5 land on &M1E, &M2E
    // and &M3E.
    settings.delimiters[1] = {"ENTER", ""};
    settings.delimiters[3] = {"ENTER", ""};
    settings.delimiters[5] = {"ENTER", ""};
    // The English and Mac lines have fixed places and are left blank when off, and a delimiter
    // line is written with its blank even when it has no text. Other switches, such as &SER or
    // &CAP, have no line when off.
    const ScriptLines expected = {
        "{TVK gerado por Kardiv V1.5}",
        "[QVKDV]",
        "&HID",
        "&THID",
        "&INGLES",
        "",
        "&SEQ 231",
        "&M1L",
        "&M2L",
        "&M3L",
        "&DLI",
        "&M1S ",
        "&M1E ENTER",
        "&M2S ",
        "&M2E ENTER",
        "&M3S ",
        "&M3E ENTER",
        "&MGS ",
        "&MGE ",
        "[FIM]",
    };
    EXPECT_EQ(WriteScriptLines(settings), expected);
}

TEST(WriteScriptLines, WritesTheOtherChoices) {
    ReaderSettings settings;
    settings.readerHid = false;
    settings.keyboardHid = false;
    settings.mac = true;
    settings.trackEnabled = {false, true, false};
    settings.sendError = true;
    settings.forceCapitals = true;
    settings.sendBcc = true;
    settings.delimiters[0] = {"", "CR"};
    settings.delimiters[6] = {"STX", "^B"};
    ScriptLines lines = WriteScriptLines(settings);
    const ScriptLines head = {"{TVK gerado por Kardiv V1.5}",
                              "[QVKDV]",
                              "&CDC",
                              "&TCDC",
                              "",
                              "&MAC",
                              "&SEQ 123",
                              "&M2L",
                              "&SER",
                              "&CAP",
                              "&BCC",
                              "&M1S CR"};
    EXPECT_EQ(ScriptLines(lines.begin(), lines.begin() + 12), head);
    EXPECT_EQ(lines[lines.size() - 3], "&MGS STX ^B");
}

// A read-back keeps raw bytes in the fields: CR and LF would break the line, blanks and control
// characters at the ends would be trimmed, a blank in the first text would split it.
TEST(ScriptText, TextsALineCannotCarryAreWrittenByNameAndReadBack) {
    // The length is given because the literal "\0" alone would make an empty string.
    const std::string nul(1, '\0');
    // <0A> in this table is four ordinary characters, so the writer has to name its opening sign,
    // or it would read back as a line feed.
    const DelimiterPair cases[] = {
        {"^\n", "STX"},    {"\r", "\n"},
        {" ", "^ "},       {"^" + nul, nul},
        {"\xC7", "\x7F"},  {"A B", " C "},
        {"<0A>", "<<41>"}, {"\tX", "X\x01"},
        {"", "\x02 "},     {Cedilla + "\x87", "^\xFF"},
        {"&MAC", "x&m2s"}, {"&", "&1"},
    };
    for (const DelimiterPair& texts : cases) {
        ReaderSettings settings;
        settings.delimiters[0] = texts;
        const std::string file = JoinScriptLines(WriteScriptLines(settings));
        ScriptLines lines = SplitScriptLines(file);
        // A CR or LF written as a raw byte would end its line early and raise the count.
        ASSERT_EQ(lines.size(), WriteScriptLines(settings).size()) << file;
        for (const std::string& line : lines) {
            // Steps by whole characters, so the second byte of Ç is not tested as if it stood
            // alone.
            for (std::size_t pos = 0; pos < line.size(); pos += CharLength(line, pos)) {
                EXPECT_FALSE(IsRawByte(line, pos)) << line;
            }
        }
        ScriptValidation v = ValidateScript(lines);
        ASSERT_TRUE(v.ok) << NoticeText(v.notice, Language::Portuguese);
        // A text never passes for a directive of its own.
        EXPECT_FALSE(HasDirective(lines, v.range, "&MAC")) << file;
        EXPECT_EQ(DirectiveValue(lines, v.range, "&M2S"), "") << file;
        const DelimiterPair read = SplitDelimiterValue(DirectiveValue(lines, v.range, "&M1S"));
        const DelimiterPair expected =
            texts.first.empty() ? DelimiterPair{texts.second, ""} : texts;
        EXPECT_EQ(read.first, expected.first) << file;
        EXPECT_EQ(read.second, expected.second) << file;
    }
    ReaderSettings settings;
    settings.delimiters[0] = {"^\n", "STX"};
    const ScriptLines lines = WriteScriptLines(settings);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "&M1S ^<0A> STX"), lines.end());
}

// What the window would read back from a written script, through the same text functions.
TEST(ScriptText, AWrittenScriptReadsBackToTheSameSettings) {
    ReaderSettings settings;
    settings.sequenceRow = SequenceRowOf({3, 2, 1}).value();
    settings.trackEnabled = {true, false, true};
    settings.sendBcc = true;
    settings.delimiters[0] = {"STX", "^A"};
    settings.delimiters[3] = {"\xC3\x87", "SPC"};
    settings.delimiters[7] = {"", "CR"};

    ScriptLines lines = SplitScriptLines(JoinScriptLines(WriteScriptLines(settings)));
    ScriptValidation v = ValidateScript(lines);
    ASSERT_TRUE(v.ok) << NoticeText(v.notice, Language::Portuguese);
    EXPECT_TRUE(HasDirective(lines, v.range, "&HID"));
    EXPECT_FALSE(HasDirective(lines, v.range, "&INGLES"));
    EXPECT_EQ(DirectiveValue(lines, v.range, "&SEQ"), "321");
    EXPECT_TRUE(HasDirective(lines, v.range, "&M1L"));
    EXPECT_FALSE(HasDirective(lines, v.range, "&M2L"));
    EXPECT_TRUE(HasDirective(lines, v.range, "&BCC"));
    EXPECT_FALSE(HasDirective(lines, v.range, "&DLI"));
    for (std::size_t d = 0; d < DelimiterGroups.size(); ++d) {
        DelimiterPair pair =
            SplitDelimiterValue(DirectiveValue(lines, v.range, DelimiterGroups[d].directive));
        const DelimiterPair& written = settings.delimiters[d];
        // Groups without a first text come here. The untouched ones have both texts empty, and
        // group 7 must return its CR as the first text, because a line cannot show that the first
        // was missing.
        if (written.first.empty()) {
            EXPECT_EQ(pair.first, written.second) << DelimiterGroups[d].directive;
            EXPECT_EQ(pair.second, "") << DelimiterGroups[d].directive;
        } else {
            EXPECT_EQ(pair.first, written.first) << DelimiterGroups[d].directive;
            EXPECT_EQ(pair.second, written.second) << DelimiterGroups[d].directive;
        }
    }
}

} // namespace
} // namespace kardiv
