// The reader's port through the serial library's flat calls, with the library's own waits: the
// window's exchange keeps the library's timing and its trace lines exactly.
#pragma once

#include "reader_port.h"

namespace kardiv {

class LibraryPort final : public ReaderPort {
public:
    bool Open(int port) override;
    // Through the number the port table gives the device.
    bool OpenDevice(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override;
    void FlushOutput() override;
    void SendByte(std::uint8_t byte) override;
    void Send(const std::uint8_t* data, int count) override;
    // Polls the input queue limitMs times, a millisecond apart (Wait_Data_Rs).
    int Wait(std::uint8_t* buffer, int count, int limitMs) override;
    int ReadNow(std::uint8_t* buffer, int count) override;
    // Busy-waits (Wait_ms).
    void Pause(int milliseconds) override;

private:
    int port_ = 0;
};

} // namespace kardiv
