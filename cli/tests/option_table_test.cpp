/*
 * Runs word lists through ReadOptions and ParseReaderOptions, then holds the help text and the
 * commands' option tables to each other. Read folds the callbacks and a thrown BadArgument into
 * one string, so a case compares order, values and errors at once. The help check fills a set of
 * known names from the tables first; its second loop then looks for names the help has beyond that
 * set, so the order of the two loops matters.
 */
#include "command_table.h"
#include "option_table.h"
#include "option_words.h"
#include "reader_options.h"
#include "usage_text.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kardiv {
namespace {

constexpr OptionEntry Table[] = {{"--vid", "HHHH", ""}, {"--json", "", ""}};

// What ReadOptions saw, one word per option or operand: "--vid:1209", "--json", "op:x".
std::string Read(std::vector<std::string_view> args) {
    std::string seen;
    try {
        ReadOptions(
            args, Table,
            [&](const OptionEntry& entry, std::string_view value) {
                // The colon depends on the option, not on the value: "--vid=" leaves "--vid: ",
                // which an option without a value could not produce.
                seen += std::string(entry.name) +
                        (entry.TakesValue() ? ":" + std::string(value) : "") + ' ';
            },
            [&](std::string_view operand) { seen += "op:" + std::string(operand) + ' '; });
    } catch (const BadArgument& bad) {
        // Appended rather than assigned, so a callback that ran before the failure would show in
        // front of the message and fail the comparison.
        seen += "error: " + bad.message;
    }
    return seen;
}

TEST(OptionTable, BothValueFormsFlagsAndErrors) {
    // A value is split off at the first '=', so "--vid=a=b" gives "a=b". Names match whole:
    // neither "--jsonx" nor the shortened "--vi" is taken, and the message quotes the word as
    // typed. A single dash does not make an option, so "-h" arrives as an operand.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"--vid", "1209"}, "--vid:1209 "},
        {{"--vid=1209"}, "--vid:1209 "},
        {{"--vid="}, "--vid: "},
        {{"--vid", "--json"}, "--vid:--json "}, // the next word is the value, whatever it is
        {{"--json", "x", "--vid=a=b"}, "--json op:x --vid:a=b "},
        {{"--vid"}, "error: --vid needs a value"},
        {{"--json=1"}, "error: --json takes no value"},
        {{"--jsonx"}, "error: unknown argument --jsonx"},
        {{"--vi=1209"}, "error: unknown argument --vi=1209"},
        {{"-h"}, "op:-h "},
    };
    for (const auto& [args, seen] : cases) {
        EXPECT_EQ(Read(args), seen) << args.front();
    }
}

TEST(OptionTable, EveryOptionOfTheHelpIsInTheTableAndBack) {
    const std::string help = FullUsage();
    // These two start in the set because the help may name them without a command's table listing
    // them.
    std::set<std::string> inTable = {"--help", "--version"};
    for (const CliCommand& command : CliCommands()) {
        // A build without the station, or the Windows build's doctor, only says it cannot.
        if (!HelpOf(command.group).advertised) {
            // Skipping also keeps these options out of inTable, so the last loop fails if the help
            // names one that no advertised command has.
            continue;
        }
        for (const OptionEntry& option : command.options) {
            inTable.insert(std::string(option.name));
            EXPECT_NE(help.find(std::string(option.name)), std::string::npos)
                << command.name << ' ' << option.name;
        }
    }
    for (const std::string& named : OptionsIn(help)) {
        EXPECT_TRUE(inTable.contains(named)) << named << " is in the help only";
    }
}

TEST(ReaderOptions, ValuesInEitherFormAndOnlyTheCommandsOwnOptions) {
    const std::vector<std::string_view> args = {"--port=/dev/ttyACM0", "--vid=1209",
                                                "--firmware=0140",     "--trace=t.log:3",
                                                "--seconds=5",         "--plain"};
    // "1209" and "0140" are read as hexadecimal without a prefix, while "t.log:3" is split into
    // the file and the level 3.
    const ReaderOptions o = ParseReaderOptions("monitor", args, false);
    EXPECT_EQ(o.reader.port, "/dev/ttyACM0");
    EXPECT_EQ(o.reader.vid, 0x1209);
    EXPECT_EQ(o.reader.firmware, 0x0140);
    EXPECT_EQ(o.reader.traceFile, "t.log");
    EXPECT_EQ(o.reader.traceLevel, 3);
    EXPECT_EQ(o.seconds, 5);
    EXPECT_TRUE(o.plain);
    const std::vector<std::string_view> read = {"--port", "/dev/ttyACM0", "--plain"};
    // monitor took --plain above; read has to refuse it.
    EXPECT_THROW(ParseReaderOptions("read", read, false), BadArgument);
}

} // namespace
} // namespace kardiv
