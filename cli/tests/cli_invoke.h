// Runs a kardiv-cli command in the test's own process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

template <typename Command> CliRun Invoke(Command command, std::vector<std::string> words) {
    std::vector<std::string_view> args(words.begin(), words.end());
    std::ostringstream out, err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace kardiv
