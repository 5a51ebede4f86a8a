/*
 * Checks the help text built from the command table. The layout tests feed GroupUsage a small
 * fixture, so their expected text does not change with the real commands, while the others walk
 * the real table. Those make sure that a command's own help, the full help and the lookups by name
 * agree, and that lines fit a console.
 */
#include "command_table.h"
#include "usage_text.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

int Run(std::span<const std::string_view>, std::ostream&, std::ostream&) {
    return 0;
}

// Two parts' commands, one part whose descriptions stand beside the usages and one with them
// below, and a command of neither part.
const std::vector<CliCommand> Fixture = {
    {"list", Run, {}, CommandGroup::Devices, "[--vid HHHH]", "readers\nnow present\n"},
    {"watch", Run, {}, CommandGroup::Devices, "[--vid HHHH] [--json]", "readers coming\n"},
    {"crc", Run, {}, CommandGroup::Tools, "HEX", "not shown\n"},
    {"report",
     Run,
     {},
     CommandGroup::Station,
     "[RECORD] [--csv]\n[--since TIME]",
     "the record\n  indented\n"},
};

TEST(UsageText, DescriptionsBesideStartInOneColumnAfterTheLongestUsage) {
    const CommandGroupHelp devices{.group = CommandGroup::Devices,
                                   .heading = "Readers:\n",
                                   .descriptions = DescriptionAt::Beside,
                                   .gap = 2,
                                   .notes = "  Exit status: 0.\n"};
    // The longest usage, watch's, has 27 characters; with an indent of 2 and a gap of 2 the
    // descriptions start at column 31. The second line of list's description starts there too, and
    // crc is absent because it belongs to another group.
    EXPECT_EQ(GroupUsage(devices, Fixture), "Readers:\n"
                                            "  list [--vid HHHH]            readers\n"
                                            "                               now present\n"
                                            "  watch [--vid HHHH] [--json]  readers coming\n"
                                            "  Exit status: 0.\n");
}

TEST(UsageText, DescriptionsBelowUnderAUsageWhoseLinesFollowTheName) {
    const CommandGroupHelp station{.group = CommandGroup::Station, .heading = "Station:\n"};
    // The second usage line starts at column 9, under the first character after "report ". The
    // description starts at column 8, and its own two leading spaces are kept on top of that.
    EXPECT_EQ(GroupUsage(station, Fixture), "Station:\n"
                                            "  report [RECORD] [--csv]\n"
                                            "         [--since TIME]\n"
                                            "        the record\n"
                                            "          indented\n");
}

TEST(UsageText, PartNotBuiltNamesItsCommandsTogetherWithWhy) {
    // A copy of the real group is changed, so the text for a missing part can be checked in a
    // build that does have it.
    CommandGroupHelp station = HelpOf(CommandGroup::Station);
    station.built = false;
    station.notes = "  Exit status: 2.\n";
    EXPECT_EQ(GroupUsage(station, CliCommands()),
              "Provisioning station:\n"
              "  provision, report   not in this build: it was made without the station's\n"
              "                      database\n"
              "  Exit status: 2.\n");
}

TEST(CommandTable, EachCommandsHelpIsItsWholePartAsTheFullHelpShowsIt) {
    const std::string full = FullUsage();
    for (const CliCommand& command : CliCommands()) {
        SCOPED_TRACE(command.name);
        const std::string own = CommandUsage(command);
        // An assertion that ends the test, because the substr below relies on this head being
        // there and would throw on a shorter text.
        ASSERT_TRUE(own.starts_with(std::string(UsageHead()) + '\n'));
        const std::string part = own.substr(UsageHead().size() + 1);
        // The line break and indent before the name, and the space after it, tie the match to the
        // start of a usage line, so a mention within a description does not count.
        EXPECT_NE(part.find("\n  " + std::string(command.name) + ' '), std::string::npos);
        // Works both ways: an advertised part must appear in the full help word for word, and one
        // that is not advertised must be missing from it.
        EXPECT_EQ(full.find(part) != std::string::npos, HelpOf(command.group).advertised);
        // Compares addresses, so the lookup must return the table's own entry and not a copy.
        EXPECT_EQ(FindCliCommand(command.name), &command);
        EXPECT_EQ(CliOptionsOf(command.name).data(), command.options.data());
    }
    EXPECT_EQ(FindCliCommand("help"), nullptr);
}

// A Windows console of 80 columns breaks a line of 80 and then adds an empty one; the parts the
// full help leaves out are held to it too.
TEST(CommandTable, EveryPartsLinesFitAnEightyColumnConsole) {
    for (const CommandGroupHelp& group : CliCommandGroups()) {
        std::istringstream lines(GroupUsage(group, CliCommands()));
        for (std::string line; std::getline(lines, line);) {
            // size() counts bytes, so a line with non-ASCII characters is held to a stricter limit
            // than its width on screen.
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

} // namespace
} // namespace kardiv
