// The reader's port for a station that talks to many readers at once, each from its own thread.
// The serial library opens and closes it (its state is shared, so one thread at a time does), by
// number or, for as many readers as the system has ports, by the device's own name; the bytes
// then go straight to the port's handle, and every wait sleeps in the kernel with the library's
// millisecond limits.
#pragma once

#include "port_backend.h"
#include "reader_port.h"

namespace kardiv {

class KernelWaitPort final : public ReaderPort {
public:
    ~KernelWaitPort() override;

    bool Open(int port) override;
    bool OpenDevice(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override;
    void FlushOutput() override;
    void SendByte(std::uint8_t byte) override;
    void Send(const std::uint8_t* data, int count) override;
    int Wait(std::uint8_t* buffer, int count, int limitMs) override;
    int ReadNow(std::uint8_t* buffer, int count) override;
    void Pause(int milliseconds) override;

private:
    void CloseHeld();

    int port_ = 0; // 0 for a device opened by its name

    PortHandle handle_ = InvalidPortHandle;
};

} // namespace kardiv
