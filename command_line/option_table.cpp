#include "option_table.h"

#include <string>

namespace kardiv {
namespace {

const OptionSpec* Find(std::span<const OptionSpec> table, std::string_view name) {
    for (const OptionSpec& spec : table) {
        if (spec.name == name) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace

void ReadOptions(std::span<const std::string_view> args, std::span<const OptionSpec> table,
                 const OptionHandler& option, const OperandHandler& operand) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            operand(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* spec = Find(table, name);
        if (spec == nullptr) {
            throw BadArgument{"unknown argument " + std::string(arg)};
        }
        if (!spec->TakesValue()) {
            if (equals != std::string_view::npos) {
                throw BadArgument{std::string(name) + " takes no value"};
            }
            option(*spec, {});
        } else if (equals != std::string_view::npos) {
            option(*spec, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            option(*spec, args[++i]);
        } else {
            throw BadArgument{std::string(name) + " needs a value"};
        }
    }
}

void RefuseOperand(std::string_view operand) {
    throw BadArgument{"unknown argument " + std::string(operand)};
}

} // namespace kardiv
