/*
 * Pins down how install.ini is read: InstallScript normalises the text and moves one reading
 * position through it, by section, word or line, and the exec functions build question and program
 * entries on top of that. Since the calls share the position, the order of calls within a test
 * matters: a read goes on where the last one stopped. Expected values are written out by hand,
 * including the results for odd input that existing scripts may depend on.
 */
#include "exec_entry.h"
#include "install_script.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

using namespace std::string_literals;
using Words = std::vector<std::string>;

TEST(InstallScript, LinesAreJoinedWithCrLfWhateverTheirEnds) {
    // CR, LF and CR LF each end a line, and a missing last end is added. In "a\r\r\nb" the first
    // CR ends a line by itself and the CR LF ends an empty one, so a blank line appears.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
    };
    for (const auto& [file, text] : cases) {
        EXPECT_EQ(InstallScript(file).Text(), text) << file;
    }
}

TEST(InstallScript, FindSectionMatchesTheFirstExactHeaderAnywhere) {
    // The header may stand in the middle of a line, and its closing bracket is part of the match,
    // so [Start] does not hit [StartUp]. The second [Start] section is not merged into the first.
    InstallScript script("x [Start] \\a.exe\r\n[StartUp] \\b.exe\r\n[Start] \\c.exe\r\n");
    EXPECT_EQ(script.EntryList("[Start]"), Words{"\\a.exe"});
    EXPECT_EQ(script.EntryList("[StartUp]"), Words{"\\b.exe"});
    EXPECT_FALSE(script.FindSection("[start]"));
    // A failed search leaves the position at the end of the text, so a read after it finds
    // nothing.
    EXPECT_TRUE(script.AtEnd());
    EXPECT_FALSE(script.EntryList("[Fonts]").has_value());

    // Both headers contain "exec", but neither contains "[exec]" with both brackets.
    InstallScript exec("[execXP]\r\n[R_exec]\r\n");
    EXPECT_FALSE(exec.FindSection("[exec]"));
}

TEST(InstallScript, WordsEndAtBlanksAndNulAndListsAtBracketsOrEnd) {
    // A path with a space falls apart into two words. The word \d.ttf[x] contains a bracket, so it
    // ends the list; it is consumed without being returned, and the next read starts at \e.ttf.
    // The s suffix keeps the text behind the NUL.
    InstallScript script("[Fonts]\t\\a.ttf \\b c.ttf\r\n\r\n\\d.ttf[x] \\e.ttf\0\\f.ttf"s);
    EXPECT_EQ(script.EntryList("[Fonts]"), (Words{"\\a.ttf", "\\b", "c.ttf"}));
    EXPECT_EQ(script.NextWord(), "\\e.ttf");
    EXPECT_EQ(script.NextWord(), "\\f.ttf");
    EXPECT_EQ(script.NextWord(), "");

    // Here the NUL follows a blank, so the word before it is empty, and an empty word ends the
    // list before \b is reached.
    InstallScript nul("[Fonts] \\a \0\\b\r\n"s);
    EXPECT_EQ(nul.EntryList("[Fonts]"), Words{"\\a"})
        << "a NUL is no blank: it gives an empty word";
}

TEST(InstallScript, NextLineKeepsSpacesAndStopsAtTab) {
    // Leading blanks and empty lines are skipped, so a package name may stand beside its header or
    // below it. Trailing spaces stay in the result. A bracket does not stop a line as it stops a
    // list.
    InstallScript script("[Install] Kardiv V1.5  \r\n[x]\r\n\r\n  second line\tafter tab\r\n");
    ASSERT_TRUE(script.FindSection("[Install]"));
    EXPECT_EQ(script.NextLine(), "Kardiv V1.5  ");
    EXPECT_EQ(script.NextLine(), "[x]");
    EXPECT_EQ(script.NextLine(), "second line");
    EXPECT_EQ(script.NextLine(), "after tab");
    EXPECT_EQ(script.NextLine(), "");

    InstallScript below("[Install]\r\n\r\n   Pacote X\r\n");
    below.FindSection("[Install]");
    EXPECT_EQ(below.NextLine(), "Pacote X");
}

TEST(InstallScript, OverLongWordsAndLinesComeBackWhole) {
    // The word has 1 + 3000 + 4 = 3005 characters, so a fixed buffer of a few kilobytes or less
    // would cut it or the line of 5004.
    std::string word = "\\" + std::string(3000, 'w') + ".ttf";
    std::string line(5000, 'l');
    InstallScript script("[Fonts] " + word + " \\next.ttf\r\n[Install] " + line + " end\r\n");
    EXPECT_EQ(script.EntryList("[Fonts]"), (Words{word, "\\next.ttf"}));
    script.FindSection("[Install]");
    EXPECT_EQ(script.NextLine(), line + " end");
}

TEST(InstallScript, RecordInstallDirAppendsOrReplacesTheInstDirTail) {
    // The text lacks a final line end; without the one added on loading, [InstDir] would be glued
    // to \a.ttf.
    InstallScript without("[Install]\r\nP V1\r\n[Fonts] \\a.ttf");
    without.RecordInstallDir("C:\\Program Files\\Tavo");
    EXPECT_EQ(without.Text(),
              "[Install]\r\nP V1\r\n[Fonts] \\a.ttf\r\n[InstDir]\r\nC:\\Program Files\\Tavo\r\n");

    // Everything from [InstDir] to the end is replaced, which keeps a single entry however often a
    // directory is recorded. A list placed behind it, such as [Criados], has to be written
    // afterwards.
    InstallScript before("[Install]\r\nP V1\r\n[InstDir]\r\nD:\\old\r\n[Fonts] \\a.ttf\r\n");
    before.RecordInstallDir("E:\\new");
    EXPECT_EQ(before.Text(), "[Install]\r\nP V1\r\n[InstDir]\r\nE:\\new\r\n");
    EXPECT_FALSE(before.EntryList("[Fonts]").has_value()) << "sections after [InstDir] are lost";

    InstallScript last("[InstDir]");
    last.RecordInstallDir("C:\\x");
    EXPECT_EQ(last.Text(), "[InstDir]\r\nC:\\x\r\n");
}

struct ExecCase {
    const char* name;
    std::string section;
    std::vector<ExecEntry> entries; // what is read before the section ends
};

// Reads the section the way an installer would: a question, then its program, until one is
// missing. An entry is stored after both parts were read, so a question without a program leaves
// no trace.
std::vector<ExecEntry> ReadAll(const std::string& text) {
    InstallScript script(text);
    std::vector<ExecEntry> read;
    if (!script.FindSection("[execW764]")) {
        return read;
    }
    do {
        auto entry = ReadExecQuestion(script);
        if (!entry || !ReadExecProgram(script, *entry)) {
            break;
        }
        read.push_back(*entry);
    } while (!script.AtEnd());
    return read;
}

TEST(ExecEntries, FollowTheGrammar) {
    // A star entry takes the rest of its line as parameters. If nothing is left there, the next
    // line is taken: "next line" becomes the parameters, while a header is consumed and leaves
    // them empty.
    const ExecCase cases[] = {
        {"question and program",
         "[execW764]\r\nInstala driver?\r\n\\portdrv.exe\r\n",
         {{"Instala driver?", true, "\\portdrv.exe", ""}}},
        {"label runs without question",
         "[execW764]\r\n-Driver\r\n\\a.exe\r\n",
         {{"-Driver", false, "\\a.exe", ""}}},
        {"star passes the rest of its line",
         "[execW764]\r\n-x\r\n*pnputil -a C:\\d.inf\r\n-y\r\n\\b.exe\r\n",
         {{"-x", false, "*pnputil", "-a C:\\d.inf"}, {"-y", false, "\\b.exe", ""}}},
        {"star alone before a header consumes it",
         "[execW764]\r\n-x\r\n*prog\r\n[Desktop] \\k.exe\r\n",
         {{"-x", false, "*prog", ""}}},
        {"star alone takes the next line",
         "[execW764]\r\n-x\r\n*prog\r\nnext line\r\n",
         {{"-x", false, "*prog", "next line"}}},
        {"section ends at the next header", "[execW764]\r\n[Desktop]\r\n-x\r\n\\a.exe\r\n", {}},
        {"empty program word ends it", "[execW764]\r\n-x\r\n", {}},
        {"absent section", "[execW7]\r\n-x\r\n\\a.exe\r\n", {}},
    };
    for (const auto& c : cases) {
        auto read = ReadAll(c.section);
        // Stops here on a different count, since the loop below indexes both lists.
        ASSERT_EQ(read.size(), c.entries.size()) << c.name;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].question, c.entries[i].question) << c.name;
            EXPECT_EQ(read[i].asks, c.entries[i].asks) << c.name;
            EXPECT_EQ(read[i].word, c.entries[i].word) << c.name;
            EXPECT_EQ(read[i].parameters, c.entries[i].parameters) << c.name;
        }
    }
}

TEST(ExecEntries, SectionAndProgramPath) {
    // The pairs 2 and 3, and 7 and 8, lie on either side of the changes from the plain name to XP
    // and from XP to W7. An unknown system, -1, is treated like the newest group.
    const std::tuple<int, bool, bool, const char*> headers[] = {
        {0, false, false, "[exec]"},     {2, true, false, "[exec64]"},
        {3, false, false, "[execXP]"},   {7, true, true, "[R_execXP64]"},
        {8, false, false, "[execW7]"},   {-1, true, false, "[execW764]"},
        {17, false, true, "[R_execW7]"},
    };
    for (const auto& [os, is64, uninstall, header] : headers) {
        EXPECT_EQ(ExecSectionHeader(os, is64, uninstall), header) << os;
    }
    // A star leaves the bare name to be found on the search path, a drive path is kept, and a path
    // with a leading backslash is put below the package folder.
    EXPECT_EQ(ExecProgramPath("*pnputil", "C:\\pkg"), "pnputil");
    EXPECT_EQ(ExecProgramPath("D:\\tools\\a.exe", "C:\\pkg"), "D:\\tools\\a.exe");
    EXPECT_EQ(ExecProgramPath("\\bin\\a.exe", "C:\\pkg"), "C:\\pkg\\bin\\a.exe");
}

} // namespace
} // namespace kardiv
