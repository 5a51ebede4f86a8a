/*
 * Reads the window programs' arguments against one table, which also supplies the usage synopsis;
 * a bad argument ends up as text in the result instead of an exception.
 */
#include "window_options.h"

#include "U_Kardiv.h"
#include "reader_ids.h"

#include <array>

namespace kardiv {
namespace {

constexpr std::array Table{OptionEntry{"--vid", "HHHH", ""}, OptionEntry{"--version", "", ""}};

} // namespace

std::span<const OptionEntry> WindowOptionTable() {
    return Table;
}

WindowOptions ParseWindowOptions(std::span<const std::string_view> args) {
    WindowOptions options;
    options.vid = DefaultReaderVid();
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        if (entry.name == "--version") {
            options.version = true;
            return;
        }
        // Every entry but --version reaches this point, so a new table row needs its own branch
        // above, or its value is read as a vendor id.
        const auto vid = ParseUsbId(value);
        if (!vid) {
            throw BadArgument{"--vid takes one to four hex digits"};
        }
        options.vid = *vid;
    };
    try {
        ReadOptions(args, Table, option, RefuseOperand);
    } catch (const BadArgument& bad) {
        // What was set before the throw stays in options, so callers check error before using the
        // rest.
        options.error = bad.message;
    }
    return options;
}

std::string WindowOptionsSynopsis() {
    std::string text;
    for (const OptionEntry& option : Table) {
        text += (text.empty() ? "[" : " [") + std::string(option.name) +
                (option.TakesValue() ? " " + std::string(option.value) : "") + "]";
    }
    return text;
}

std::string WindowVersionText() {
    return "Kardiv " + std::string(ProgramVersion);
}

} // namespace kardiv
