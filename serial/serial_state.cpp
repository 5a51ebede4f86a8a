/*
 * Holds the state shared by all ports, picks the backend that port calls go through, and builds
 * the text of exit traces.
 */
#include "serial_state.h"

namespace kardiv {
namespace {

PortBackend* activeBackend = nullptr;

// Puts a comma before each value, so {3, 5} gives ",3,5"; an empty list gives nothing.
std::string JoinValues(std::initializer_list<long long> values) {
    std::string text;
    for (long long v : values) {
        text += ',' + std::to_string(v);
    }
    return text;
}

} // namespace

SerialState& Serial() {
    static SerialState state;
    return state;
}

PortHandle HandleOf(int port) {
    return IsPortNumber(port) ? Serial().ports[port].handle : InvalidPortHandle;
}

// Stores only the pointer, so the backend must outlive its use; null returns to the platform's
// own.
void SetPortBackend(PortBackend* backend) {
    activeBackend = backend;
}

PortBackend& ActivePortBackend() {
    return activeBackend ? *activeBackend : PlatformPortBackend();
}

std::string FormatAddress(const void* address) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    auto value = reinterpret_cast<std::uintptr_t>(address);
    std::string hex(2 * sizeof value, '0');
    // Fills from the right, four bits per digit, leaving leading zeros.
    for (auto it = hex.rbegin(); it != hex.rend(); ++it, value >>= 4) {
        *it = Digits[value & 0xF];
    }
    return "0x" + hex;
}

std::string ExitTrace(std::string_view name, std::initializer_list<long long> values) {
    const std::string joined = JoinValues(values);
    // Drops the leading comma; an empty list has none to drop.
    return "<-" + std::string(name) + '(' + joined.substr(joined.empty() ? 0 : 1) + ')';
}

std::string ExitTrace(std::string_view name, int port, const void* address,
                      std::initializer_list<long long> values) {
    return "<-" + std::string(name) + '(' + std::to_string(port) + ',' + FormatAddress(address) +
           JoinValues(values) + ')';
}

} // namespace kardiv
