// The library's tables: one entry per port and the state all ports share.
#pragma once

#include "comm_state.h"
#include "port_backend.h"
#include "port_table.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kardiv {

struct PortEntry {
    PortHandle handle = InvalidPortHandle;
    bool open = false;
    CommState state;
    CommFlags flags;
};

struct SerialState {
    std::array<PortEntry, LastPort + 1> ports;
    PortHandle opening = InvalidPortHandle;
    std::array<std::uint8_t, 1025> readBuffer{};
    std::array<std::uint8_t, 1025> writeBuffer{};
    CommStatus status;
    std::uint32_t eventMask = 0;
};

SerialState& Serial();
// The port's handle, or InvalidPortHandle for a closed port or a number outside the table.
PortHandle HandleOf(int port);

// "0x" and the address in hexadecimal, zero-padded to the width of a pointer.
std::string FormatAddress(const void* address);
// "<-name(a,b,c)"
std::string ExitTrace(std::string_view name, std::initializer_list<long long> values);
std::string ExitTrace(std::string_view name, int port, const void* address,
                      std::initializer_list<long long> values);

} // namespace kardiv
