// Rates that termios has no code for, set through the kernel's arbitrary-rate interface (kept
// apart: its header clashes with <termios.h>).
#pragma once

#include <cstdint>

namespace kardiv {

bool SetCustomBaudRate(int fd, std::uint32_t baud);

} // namespace kardiv
