// A program's options as one table: its parser reads the command line by the table, and the
// tests hold its help, man page and Tab completion to the same table.
#pragma once

#include "bad_argument.h"

#include <functional>
#include <span>
#include <string_view>

namespace kardiv {

struct OptionEntry {
    std::string_view name;    // "--vid"
    std::string_view value;   // what the help calls the value ("HHHH"); empty for a plain flag
    std::string_view choices; // "json|settings|tvk|block" where the value is one of a set
    bool TakesValue() const { return !value.empty(); }
};

using OptionHandler = std::function<void(const OptionEntry& option, std::string_view value)>;
using OperandHandler = std::function<void(std::string_view operand)>;

// Reads args by the table, in order: an option with a value as "--opt value" or "--opt=value"
// (the value may be empty in the second form), a plain flag alone; every argument that does not
// begin with "--" goes to operand. Throws BadArgument for an argument beginning with "--" that
// is not in the table ("unknown argument X"), a value missing ("X needs a value") or a value
// given to a plain flag ("X takes no value"); the handlers may throw it for a bad value.
void ReadOptions(std::span<const std::string_view> args, std::span<const OptionEntry> table,
                 const OptionHandler& option, const OperandHandler& operand);

// An operand handler for a command that takes none.
void RefuseOperand(std::string_view operand);

} // namespace kardiv
