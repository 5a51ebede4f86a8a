// Line settings, time-outs and status of a serial port in the layout the port operations work
// with on every platform: the Windows backend hands them to the system as they are, the POSIX
// backend translates them to termios.
#pragma once

#include <cstdint>

namespace kardiv {

// The length field every device-control block carries.
inline constexpr std::uint32_t CommStateLength = 28;
// Event mask bit: the last character of the output queue was sent.
inline constexpr std::uint32_t CommEventTxEmpty = 0x0004;

struct CommState {
    std::uint32_t DCBlength = 0;
    std::uint32_t BaudRate = 0;
    std::uint32_t Flags = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 0;
    std::uint8_t Parity = 0;
    std::uint8_t StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    std::uint16_t wReserved1 = 0;
};

// The flag word of CommState, one field per bit group.
struct CommFlags {
    std::uint8_t fBinary = 0;
    std::uint8_t fParity = 0;
    std::uint8_t fOutxCtsFlow = 0;
    std::uint8_t fOutxDsrFlow = 0;
    std::uint8_t fDtrControl = 0;
    std::uint8_t fDsrSensitivity = 0;
    std::uint8_t fTXContinueOnXoff = 0;
    std::uint8_t fOutX = 0;
    std::uint8_t fInX = 0;
    std::uint8_t fErrorChar = 0;
    std::uint8_t fNull = 0;
    std::uint8_t fRtsControl = 0;
    std::uint8_t fAbortOnError = 0;

    bool operator==(const CommFlags&) const = default;
};

inline constexpr std::uint8_t ControlEnable = 1;    // fDtrControl / fRtsControl: line held on
inline constexpr std::uint8_t ControlHandshake = 2; // fDtrControl / fRtsControl: flow control

CommFlags UnpackCommFlags(std::uint32_t word);
// Bits 15 to 31 come out as zero.
std::uint32_t PackCommFlags(const CommFlags& flags);
// Sets the flow-control fields for handshake 0 (none), 1 (XON/XOFF) or 2 (RTS/CTS and DTR/DSR);
// any other value leaves them as they are and returns false.
bool ApplyHandshake(CommFlags& flags, int handshake);

struct CommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

// What the status query reports: the error flags it cleared and the queue fill levels.
struct CommStatus {
    std::uint32_t Errors = 0;
    std::uint32_t cbInQue = 0;
    std::uint32_t cbOutQue = 0;
};

// One of the 21 rates Open_Comm accepts.
bool IsSupportedBaudRate(int baud);

} // namespace kardiv
