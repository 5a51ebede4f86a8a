#include "kernel_wait_port.h"

#include "port_waits.h"
#include "serial_state.h"
#include "u_serialst.h"

#include <mutex>
#include <thread>

namespace kardiv {
namespace {

// The library's port table, staging buffers and trace log are shared by every port.
std::mutex& LibraryTurn() {
    static std::mutex turn;
    return turn;
}

// The write time-out the port is opened with: 5 ms a byte and 25 ms more.
int WriteLimitMs(int count) {
    return 5 * count + 25;
}

} // namespace

KernelWaitPort::~KernelWaitPort() {
    Close();
}

bool KernelWaitPort::Open(int port) {
    const std::lock_guard turn(LibraryTurn());
    if (port == port_ || !Open_Comm(port, 9600, 8, 0, 2, 0, 5, 25)) {
        return false;
    }
    CloseHeld();
    port_ = port;
    handle_ = HandleOf(port);
    return true;
}

bool KernelWaitPort::OpenDevice(const std::string& device) {
    const std::lock_guard turn(LibraryTurn());
    const PortHandle opened = Open_Comm_Device(device, 9600, 8, 0, 2, 0, 5, 25);
    if (opened == InvalidPortHandle) {
        return false;
    }
    CloseHeld();
    handle_ = opened;
    return true;
}

void KernelWaitPort::Close() {
    const std::lock_guard turn(LibraryTurn());
    CloseHeld();
}

void KernelWaitPort::CloseHeld() {
    if (port_ != 0) {
        Close_Comm(port_);
    } else if (handle_ != InvalidPortHandle) {
        Close_Comm_Device(handle_);
    }
    port_ = 0;
    handle_ = InvalidPortHandle;
}

bool KernelWaitPort::IsOpen() const {
    return handle_ != InvalidPortHandle;
}

// Every write here waits for its bytes to go out before it returns.
void KernelWaitPort::FlushOutput() {}

void KernelWaitPort::SendByte(std::uint8_t byte) {
    Send(&byte, 1);
}

void KernelWaitPort::Send(const std::uint8_t* data, int count) {
    if (IsOpen()) {
        WriteOutput(handle_, data, count, WriteLimitMs(count));
    }
}

int KernelWaitPort::Wait(std::uint8_t* buffer, int count, int limitMs) {
    if (!IsOpen() || WaitForInput(handle_, count, limitMs) < 0) {
        return -1;
    }
    return ReadInput(handle_, buffer, count);
}

int KernelWaitPort::ReadNow(std::uint8_t* buffer, int count) {
    return !IsOpen() ? -1 : ReadInput(handle_, buffer, count);
}

void KernelWaitPort::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace kardiv
