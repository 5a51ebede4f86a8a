/*
 * Converts the packed flag word of a port's line settings to separate fields and back, and sets
 * flow control on those fields. Packing and unpacking walk the same table, so a field's position
 * is stated once and the two directions cannot drift apart. A caller changing the handshake
 * unpacks the word, applies the handshake and packs it again.
 */
#include "comm_state.h"

#include <algorithm>
#include <array>

namespace kardiv {
namespace {

struct FlagField {
    std::uint8_t CommFlags::*field;
    int shift;
    std::uint32_t mask;
};

// Fields must not overlap; the two with mask 3 take two bits each, so the next shift skips one.
constexpr std::array<FlagField, 13> FlagLayout{{
    {&CommFlags::fBinary, 0, 1},
    {&CommFlags::fParity, 1, 1},
    {&CommFlags::fOutxCtsFlow, 2, 1},
    {&CommFlags::fOutxDsrFlow, 3, 1},
    {&CommFlags::fDtrControl, 4, 3},
    {&CommFlags::fDsrSensitivity, 6, 1},
    {&CommFlags::fTXContinueOnXoff, 7, 1},
    {&CommFlags::fOutX, 8, 1},
    {&CommFlags::fInX, 9, 1},
    {&CommFlags::fErrorChar, 10, 1},
    {&CommFlags::fNull, 11, 1},
    {&CommFlags::fRtsControl, 12, 3},
    {&CommFlags::fAbortOnError, 14, 1},
}};

constexpr std::array<int, 21> BaudRates{110,    300,    600,    1200,   2400,   4800,    9600,
                                        14400,  19200,  38400,  56000,  57600,  115200,  128000,
                                        230400, 256000, 460800, 614400, 921600, 1228800, 6000000};

} // namespace

CommFlags UnpackCommFlags(std::uint32_t word) {
    CommFlags flags;
    for (const auto& f : FlagLayout) {
        flags.*f.field = static_cast<std::uint8_t>((word >> f.shift) & f.mask);
    }
    return flags;
}

std::uint32_t PackCommFlags(const CommFlags& flags) {
    std::uint32_t word = 0;
    for (const auto& f : FlagLayout) {
        // The mask keeps an oversized value out of its neighbours: 4 in fDtrControl would
        // otherwise set bit 6, fDsrSensitivity.
        word |= (static_cast<std::uint32_t>(flags.*f.field) & f.mask) << f.shift;
    }
    return word;
}

bool ApplyHandshake(CommFlags& flags, int handshake) {
    if (handshake < 0 || handshake > 2) {
        return false;
    }
    const bool software = handshake == 1;
    const bool hardware = handshake == 2;
    // Both kinds are written each time, so switching clears the previous one. From all-zero flags,
    // handshake 1 packs to 0x1310 and handshake 2 to 0x206C.
    flags.fOutxCtsFlow = hardware;
    flags.fOutxDsrFlow = hardware;
    flags.fDsrSensitivity = hardware;
    flags.fOutX = software;
    flags.fInX = software;
    flags.fDtrControl = hardware ? ControlHandshake : ControlEnable;
    flags.fRtsControl = hardware ? ControlHandshake : ControlEnable;
    return true;
}

bool IsSupportedBaudRate(int baud) {
    return std::find(BaudRates.begin(), BaudRates.end(), baud) != BaudRates.end();
}

} // namespace kardiv
