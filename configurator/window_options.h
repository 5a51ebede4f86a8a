// The window programs' own options, one table for Kardiv (Qt) and Kardiv.exe: the readers' vendor
// id and the version. The toolkit's options (Qt's "-platform xcb") are taken before these are read.
#pragma once

#include "option_table.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

struct WindowOptions {
    std::uint16_t vid = 0;
    bool version = false; // show the version and end, without looking for a running copy
    std::string error;    // empty when the arguments were good
};

std::span<const OptionEntry> WindowOptionTable();
// Reads the arguments after the program's name; vid is the build's default unless given.
WindowOptions ParseWindowOptions(std::span<const std::string_view> args);
// The table as a usage line's options: "[--vid HHHH] [--version]".
std::string WindowOptionsSynopsis();
// "Kardiv 1.5".
std::string WindowVersionText();

} // namespace kardiv
