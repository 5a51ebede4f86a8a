#include "port_waits.h"

#include <algorithm>
#include <chrono>
#include <windows.h>

namespace kardiv {
namespace {

HANDLE ToHandle(PortHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

int QueuedInput(PortHandle handle) {
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(ToHandle(handle), &errors, &stat)) {
        return -1;
    }
    return static_cast<int>(std::min<DWORD>(stat.cbInQue, 0x7FFFFFFF));
}

// The library opens its ports for synchronous use, and WaitCommEvent on such a handle cannot be
// given a time limit: the queue is looked at between one-millisecond sleeps, which the system
// spends with the thread off the processor.
int WaitForInput(PortHandle handle, int count, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const int queued = QueuedInput(handle);
        if (queued < 0 || queued >= count || std::chrono::steady_clock::now() >= deadline) {
            return queued;
        }
        Sleep(1);
    }
}

int ReadInput(PortHandle handle, std::uint8_t* buffer, int count) {
    const int queued = QueuedInput(handle);
    if (queued <= 0 || count <= 0) {
        return queued < 0 ? -1 : 0;
    }
    DWORD read = 0;
    // Only what is queued is asked for: ReadFile returns at once, whatever the read time-outs.
    if (!ReadFile(ToHandle(handle), buffer, static_cast<DWORD>(std::min(queued, count)), &read,
                  nullptr)) {
        return -1;
    }
    return static_cast<int>(read);
}

// The write time-outs the port was opened with bound WriteFile; the flush returns once the
// driver has sent the bytes.
void WriteOutput(PortHandle handle, const std::uint8_t* data, int count, int) {
    DWORD written = 0;
    if (WriteFile(ToHandle(handle), data, static_cast<DWORD>(count), &written, nullptr)) {
        FlushFileBuffers(ToHandle(handle));
    }
}

} // namespace kardiv
