/*
 * Turns the command table into help text. A group's commands are first gathered into rows, which
 * are then laid out with the descriptions either in a column beside the usages or indented below
 * them. A command's own help and the full help both get their groups from GroupUsage, so the two
 * agree.
 */
#include "usage_text.h"

#include <algorithm>
#include <vector>

namespace kardiv {
namespace {

constexpr std::string_view Head = R"(Usage: kardiv-cli COMMAND [ARGUMENTS]
       kardiv-cli COMMAND --help     the command's own part of this text
       kardiv-cli --version
)";

constexpr std::string_view Tail = R"(
  --help                    this text
  --version                 the program's version
)";

// The indentation of the descriptions shown below their usage.
constexpr std::size_t BelowIndent = 8;

struct Shown {
    // The views borrow their text, so what they point into must outlive the row; usage is owned
    // because it is put together here.
    std::string_view name;
    std::string usage; // the name and its arguments
    std::string_view description;
};

// Each line of lines, the first after what out holds already, the others from column indent.
void AppendLines(std::string& out, std::string_view lines, std::size_t indent, bool indentFirst) {
    bool first = true;
    while (!lines.empty()) {
        // The last line may lack its newline: find then gives npos, and min turns that into the
        // end of the text. "a\nb" and "a\nb\n" therefore come out the same.
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        if (!first || indentFirst) {
            out.append(indent, ' ');
        }
        out += lines.substr(0, end);
        out += '\n';
        lines.remove_prefix(std::min(end + 1, lines.size()));
        first = false;
    }
}

void AppendBeside(std::string& out, const std::vector<Shown>& shown, std::size_t gap) {
    std::size_t widest = 0;
    for (const Shown& one : shown) {
        widest = std::max(widest, one.usage.size());
    }
    // Counted in bytes: usages of 4 and 9 with a gap of 3 give column 14, so the shorter one is
    // followed by 8 spaces.
    const std::size_t column = 2 + widest + gap;
    for (const Shown& one : shown) {
        out += "  " + one.usage;
        out.append(column - 2 - one.usage.size(), ' ');
        AppendLines(out, one.description, column, false);
    }
}

void AppendBelow(std::string& out, const Shown& shown) {
    out += "  ";
    // Further usage lines start under the first argument, past two spaces, the name and one space:
    // column 7 for a name of 4.
    AppendLines(out, shown.usage, 3 + shown.name.size(), false);
    AppendLines(out, shown.description, BelowIndent, true);
}

// What is shown of the part's commands, or of a part not built its commands' names together.
std::vector<Shown> ShownOf(const CommandGroupHelp& group, std::span<const CliCommand> commands) {
    std::vector<Shown> shown;
    std::string names;
    for (const CliCommand& command : commands) {
        if (command.group != group.group) {
            continue;
        }
        std::string usage(command.name);
        if (!command.usage.empty()) {
            usage += ' ';
            usage += command.usage;
        }
        shown.push_back({command.name, usage, command.description});
        names += (names.empty() ? "" : ", ") + std::string(command.name);
    }
    if (!group.built) {
        // A single row, with the joined names as its usage and the reason as its description;
        // GroupUsage lays it out beside, whatever the group's own setting.
        return {{{}, names, group.unbuilt}};
    }
    return shown;
}

} // namespace

std::string_view UsageHead() {
    return Head;
}

std::string GroupUsage(const CommandGroupHelp& group, std::span<const CliCommand> commands) {
    std::string text = group.heading;
    const std::vector<Shown> shown = ShownOf(group, commands);
    if (!group.built || group.descriptions == DescriptionAt::Beside) {
        AppendBeside(text, shown, group.gap);
    } else {
        for (const Shown& one : shown) {
            AppendBelow(text, one);
        }
    }
    return text + group.notes;
}

std::string CommandUsage(const CliCommand& command) {
    return std::string(Head) + '\n' + GroupUsage(HelpOf(command.group), CliCommands());
}

std::string FullUsage() {
    std::string text(Head);
    for (const CommandGroupHelp& group : CliCommandGroups()) {
        if (group.advertised) {
            text += '\n';
            text += GroupUsage(group, CliCommands());
        }
    }
    return text + std::string(Tail);
}

} // namespace kardiv
