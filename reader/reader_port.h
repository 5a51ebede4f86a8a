// The serial side of a reader session: how its bytes go out and come in, and how it waits. The
// window's port waits as the serial library does, polling a millisecond at a time; the station's
// sleeps in the kernel, so that many readers can wait side by side.
#pragma once

#include <cstdint>
#include <string>

namespace kardiv {

class ReaderPort {
public:
    virtual ~ReaderPort() = default;

    // Opens port (1 to 99) with the reader's line settings: 9600 baud, 8 data bits, no parity, two
    // stop bits, no handshake, 5 ms per byte and 25 ms more to write. False when it cannot be
    // opened, the port this object holds included (it keeps it then); once the new port is
    // open, the one held before is closed.
    virtual bool Open(int port) = 0;
    // The same for a device by its own name (a path on POSIX, "\\.\COMn" on Windows), which
    // needs no port number.
    virtual bool OpenDevice(const std::string& device) = 0;
    // Closes what Open opened; nothing when no port is open.
    virtual void Close() = 0;
    // Whether a port is open here: a port the system no longer has still counts until Close.
    virtual bool IsOpen() const = 0;
    // Returns once what was written has gone out (or its write time-out passed).
    virtual void FlushOutput() = 0;
    // One byte, and a buffer: written, then flushed.
    virtual void SendByte(std::uint8_t byte) = 0;
    virtual void Send(const std::uint8_t* data, int count) = 0;
    // Waits up to limitMs milliseconds for count bytes, then reads what has arrived: the count
    // copied, which may be below count or 0; -1 when the port is gone.
    virtual int Wait(std::uint8_t* buffer, int count, int limitMs) = 0;
    // What has arrived, at most count bytes, without waiting; -1 when the port is gone.
    virtual int ReadNow(std::uint8_t* buffer, int count) = 0;
    virtual void Pause(int milliseconds) = 0;
};

} // namespace kardiv
