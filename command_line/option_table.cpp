/*
 * Walks the arguments once from left to right, looks up each option by its exact name and hands it
 * to a callback at once, so handlers have already run for earlier arguments when a later one
 * throws.
 */
#include "option_table.h"

#include <string>

namespace kardiv {
namespace {

const OptionEntry* Find(std::span<const OptionEntry> table, std::string_view name) {
    for (const OptionEntry& entry : table) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

void ReadOptions(std::span<const std::string_view> args, std::span<const OptionEntry> table,
                 const OptionHandler& option, const OperandHandler& operand) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            operand(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the count is npos and the name is the whole argument; "--vid=12"
        // gives "--vid".
        const std::string_view name = arg.substr(0, equals);
        const OptionEntry* entry = Find(table, name);
        if (entry == nullptr) {
            throw BadArgument{"unknown argument " + std::string(arg)};
        }
        if (!entry->TakesValue()) {
            if (equals != std::string_view::npos) {
                throw BadArgument{std::string(name) + " takes no value"};
            }
            option(*entry, {});
        } else if (equals != std::string_view::npos) {
            option(*entry, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            // Steps past the value so the loop does not read it again; it is taken even when it
            // begins with "--".
            option(*entry, args[++i]);
        } else {
            throw BadArgument{std::string(name) + " needs a value"};
        }
    }
}

void RefuseOperand(std::string_view operand) {
    throw BadArgument{"unknown argument " + std::string(operand)};
}

} // namespace kardiv
