// A command line that cannot be run: the message says which argument and why, and the command
// ends with its bad-arguments status without touching anything.
#pragma once

#include <string>

namespace kardiv {

struct BadArgument {
    std::string message;
};

} // namespace kardiv
