// The man pages and the Tab completion as packaged, held to the programs' option tables.
#include "command_table.h"
#include "option_words.h"
#include "window_options.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    // A file that does not open fails the test but does not stop it: the caller goes on with an
    // empty list.
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A line of the man page as it reads: "\\-" a dash, the font changes gone.
std::string Plain(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // compare stops at the end of the line, so a lone backslash there matches neither escape
        // and is kept. For example, "\fB\-\-vid\fR" becomes "--vid".
        if (line.compare(i, 2, "\\-") == 0) {
            plain += '-';
            ++i;
        } else if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
            // A font change is three characters, as in "\fB": two are skipped here and the loop's
            // own step passes the third.
            i += 2;
        } else {
            plain += line[i];
        }
    }
    return plain;
}

// The text after prefix up to the next quote, if the line holds prefix.
std::optional<std::string> Quoted(const std::string& line, std::string_view prefix) {
    const std::size_t at = line.find(prefix);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = at + prefix.size();
    // Without a closing quote find gives npos, and the count is still large enough for substr to
    // take the rest of the line.
    return line.substr(start, line.find('"', start) - start);
}

std::set<std::string> Words(const std::string& text, char separator) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; std::getline(in, word, separator);) {
        // Empty pieces are dropped, so doubled separators add nothing and an option without
        // choices gives an empty set.
        if (!word.empty()) {
            words.insert(word);
        }
    }
    return words;
}

std::set<std::string> Choices(const OptionEntry& option) {
    return Words(std::string(option.choices), '|');
}

const std::string Packaging = KARDIV_PACKAGING_DIR;

TEST(PackagedOptions, ManPageNamesEachCommandsOptionsAndChoices) {
    std::map<std::string, std::string> synopsis; // command -> its line under .TP
    std::set<std::string> described;             // the OPTIONS section's
    const std::vector<std::string> lines = Lines(Packaging + "/man/kardiv-cli.1");
    // Written as i + 1 < size because the body reads the following line; an empty file then skips
    // the loop instead of wrapping below zero.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string next = Plain(lines[i + 1]);
        // A command's line starts with its name and has more after it: "list [--json]" is filed
        // under "list". A single word under .TP is passed over, and emplace keeps the first line
        // found for a name.
        if (lines[i] == ".TP" && next.find(' ') != std::string::npos) {
            synopsis.emplace(next.substr(0, next.find(' ')), next);
        }
        // The prefix also lets through the mixed-font macros such as .BR and .BI.
        if (lines[i].starts_with(".B")) {
            const std::set<std::string> here = OptionsIn(Plain(lines[i]));
            described.insert(here.begin(), here.end());
        }
    }
    for (const CliCommand& command : CliCommands()) {
        SCOPED_TRACE(command.name);
        // Fatal on purpose: the lookup on the next line would otherwise insert an empty synopsis
        // and bury the cause under further failures.
        ASSERT_TRUE(synopsis.contains(std::string(command.name)));
        const std::string& line = synopsis[std::string(command.name)];
        std::set<std::string> inTable;
        for (const OptionEntry& option : command.options) {
            inTable.insert(std::string(option.name));
            // An option may be documented in either place: in the command's own line, or in a bold
            // line that serves several commands.
            EXPECT_TRUE(OptionsIn(line).contains(std::string(option.name)) ||
                        described.contains(std::string(option.name)))
                << option.name;
            // Where the synopsis spells the values out, they are the table's.
            const std::size_t at = line.find(std::string(option.name) + ' ');
            if (!option.choices.empty() && at != std::string::npos) {
                const std::size_t start = at + option.name.size() + 1;
                // The value runs to the next space or closing bracket: from "[--mode a|b]" it is
                // "a|b". A value without '|' is a placeholder such as HHHH and is not compared
                // with the choices.
                const std::string value =
                    line.substr(start, line.find_first_of(" ]", start) - start);
                if (value.find('|') != std::string::npos) {
                    EXPECT_EQ(Words(value, '|'), Choices(option)) << option.name;
                }
            }
        }
        // The other direction looks at the command's own line alone, since the bold lines
        // elsewhere may belong to other commands.
        for (const std::string& named : OptionsIn(line)) {
            EXPECT_TRUE(inTable.contains(named)) << named << " is not an option of the command";
        }
    }
}

TEST(PackagedOptions, CompletionOffersEachCommandsOptionsAndChoices) {
    const std::vector<std::string> lines = Lines(Packaging + "/kardiv-cli.bash");
    std::set<std::string> commands;
    std::map<std::string, std::set<std::string>> offered;     // command -> options offered after it
    std::map<std::string, std::set<std::string>> afterOption; // option -> the values it offers
    std::set<std::string> pending;                            // the options of the case being read
    for (const std::string& line : lines) {
        // A blank line gives npos, which min turns into the line's length; substr would throw on
        // npos itself.
        const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        // A line goes to the first branch that matches, so the branches' order is part of the
        // parsing.
        if (const auto listed = Quoted(line, "local commands=\"")) {
            commands = Words(*listed, ' ');
        } else if (const auto options = Quoted(line, ") options=\"")) {
            // "list | watch) options="--vid --json" ;;"
            for (const std::string& label : Words(trimmed.substr(0, trimmed.find(')')), ' ')) {
                if (label != "|") {
                    offered[label] = OptionsIn(*options);
                }
            }
        } else if (trimmed.starts_with("--") && trimmed.ends_with(")")) {
            // "--trace | --db)": the values typed after these options
            pending = OptionsIn(trimmed);
            for (const std::string& option : pending) {
                // The bare lookup creates an empty entry. An option with free-form values thus
                // counts as taking one in the check below, even if no word list follows.
                afterOption[option];
            }
        } else if (const auto words = Quoted(line, "compgen -W \"");
                   words && !pending.empty() && words->find('$') == std::string::npos) {
            // A list holding '$' is worked out by the shell when it runs, so it never gets here
            // and the entry stays empty.
            for (const std::string& option : pending) {
                afterOption[option] = Words(*words, ' ');
            }
        } else if (line.find(";;") != std::string::npos) {
            // The end of a case arm: a word list further down does not belong to these options.
            pending.clear();
        }
    }
    for (const CliCommand& command : CliCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_TRUE(commands.contains(std::string(command.name)));
        std::set<std::string> inTable;
        for (const OptionEntry& option : command.options) {
            inTable.insert(std::string(option.name));
            // A value is typed after an option that takes one, not another option.
            EXPECT_EQ(afterOption.contains(std::string(option.name)), option.TakesValue())
                << option.name;
            if (!option.choices.empty()) {
                EXPECT_EQ(afterOption[std::string(option.name)], Choices(option)) << option.name;
            }
        }
        // Equality of sets fails on a missing option as well as on an extra one. A command without
        // a label of its own gets an empty set, which is right if its table is empty too.
        EXPECT_EQ(offered[std::string(command.name)], inTable);
    }
}

// The window's page names exactly the window programs' options.
TEST(PackagedOptions, WindowManPageNamesItsOptions) {
    std::set<std::string> named;
    for (const std::string& line : Lines(Packaging + "/man/Kardiv.1")) {
        const std::set<std::string> here = OptionsIn(Plain(line));
        named.insert(here.begin(), here.end());
    }
    std::set<std::string> inTable;
    for (const OptionEntry& option : WindowOptionTable()) {
        inTable.insert(std::string(option.name));
    }
    // Compared as whole sets, so a name present on one side alone fails, whichever side it is.
    EXPECT_EQ(named, inTable);
}

} // namespace
} // namespace kardiv
