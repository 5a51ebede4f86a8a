// What the port operations need of the system, one call per step, so that the library's own
// logic (validation traces, flag table, polling, staging) is the same on every platform and can
// run against a fake port in tests.
#pragma once

#include "comm_state.h"

#include <cstdint>
#include <string>

namespace kardiv {

using PortHandle = std::intptr_t;
inline constexpr PortHandle InvalidPortHandle = -1;

class PortBackend {
public:
    virtual ~PortBackend() = default;

    // Exclusive open of port n (name is its COM name), or with port 0 of the device name names
    // (a path on POSIX, "\\.\COMn" on Windows); InvalidPortHandle when absent or taken.
    virtual PortHandle Open(int port, const std::string& name) = 0;
    // Drops both queues and aborts pending transfers.
    virtual bool Purge(PortHandle handle) = 0;
    virtual bool SetupQueues(PortHandle handle, std::uint32_t in, std::uint32_t out) = 0;
    virtual bool GetState(PortHandle handle, CommState& state) = 0;
    // Fails when the port refuses the settings.
    virtual bool SetState(PortHandle handle, const CommState& state) = 0;
    virtual bool GetMask(PortHandle handle, std::uint32_t& mask) = 0;
    virtual bool SetMask(PortHandle handle, std::uint32_t mask) = 0;
    virtual bool GetTimeouts(PortHandle handle, CommTimeouts& timeouts) = 0;
    virtual bool SetTimeouts(PortHandle handle, const CommTimeouts& timeouts) = 0;
    // The status query; fails when the port is closed or gone.
    virtual bool ClearError(PortHandle handle, CommStatus& status) = 0;
    // Reads what is queued, never waiting for more.
    virtual bool Read(PortHandle handle, std::uint8_t* data, std::uint32_t count,
                      std::uint32_t& read) = 0;
    // Bounded by the write time-outs; a time-out succeeds with fewer bytes written.
    virtual bool Write(PortHandle handle, const std::uint8_t* data, std::uint32_t count,
                       std::uint32_t& written) = 0;
    // Returns once the driver has taken the written bytes.
    virtual bool FlushBuffers(PortHandle handle) = 0;
    virtual bool Close(PortHandle handle) = 0;
    // The error code of the last failed call.
    virtual std::uint32_t LastError() = 0;
    // The system's message for code; empty when it has none, and then failure is the code of
    // the error the lookup itself produced.
    virtual std::string ErrorText(std::uint32_t code, std::uint32_t& failure) = 0;
};

// The backend of this platform (defined by the backend's source file).
PortBackend& PlatformPortBackend();

// Tests put a fake port in place; nullptr returns to the platform's backend.
void SetPortBackend(PortBackend* backend);
PortBackend& ActivePortBackend();

} // namespace kardiv
