#include "library_port.h"

#include "u_serialst.h"

namespace kardiv {

bool LibraryPort::Open(int port) {
    // A failed second open would mark the port closed in the library while its handle stays
    // open: the port held is refused here instead.
    if (port == port_ || !Open_Comm(port, 9600, 8, 0, 2, 0, 5, 25)) {
        return false;
    }
    Close();
    port_ = port;
    return true;
}

bool LibraryPort::OpenDevice(const std::string& device) {
    return Open(UsePortPath(device));
}

void LibraryPort::Close() {
    if (port_ != 0) {
        Close_Comm(port_);
        port_ = 0;
    }
}

bool LibraryPort::IsOpen() const {
    return port_ != 0 && Is_Comm_Open(port_);
}

void LibraryPort::FlushOutput() {
    Flush(port_);
}

void LibraryPort::SendByte(std::uint8_t byte) {
    send_data_rs(port_, byte);
}

void LibraryPort::Send(const std::uint8_t* data, int count) {
    send_buffer_rs(port_, data, count);
}

int LibraryPort::Wait(std::uint8_t* buffer, int count, int limitMs) {
    return Wait_Data_Rs(port_, buffer, count, limitMs);
}

int LibraryPort::ReadNow(std::uint8_t* buffer, int count) {
    return Get_Data_Rs(port_, buffer, count);
}

void LibraryPort::Pause(int milliseconds) {
    Wait_ms(milliseconds);
}

} // namespace kardiv
