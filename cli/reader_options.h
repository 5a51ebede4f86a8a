// The options of the commands that talk to a reader: read, program, check, monitor.
#pragma once

#include "bad_argument.h"
#include "chosen_reader.h"
#include "settings_json.h"

#include <span>
#include <string>
#include <string_view>

namespace kardiv {

struct ReaderOptions {
    ReaderChoice reader;
    PrintFormat print = PrintFormat::Json;
    std::string script; // program
    bool plain = false; // monitor: no terminal redraw
    int seconds = 0;    // monitor: 0 runs until Ctrl-C
};

// --model, --firmware and --vid, which name the reader beside its port: true when name is one of
// them, its value then set in reader. Throws BadArgument for a bad value.
bool ParseReaderNaming(std::string_view name, std::string_view value, ReaderChoice& reader);

// The options of command (read, program, check or monitor) as its table has them. Throws
// BadArgument for an unknown argument, a bad value, or no --port (or no script where the command
// wants one).
ReaderOptions ParseReaderOptions(std::string_view command, std::span<const std::string_view> args,
                                 bool wantsScript);

} // namespace kardiv
