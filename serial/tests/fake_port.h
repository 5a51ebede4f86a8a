// A port backend in memory: bytes queued by the test, bytes written kept, and switches for the
// failures a real port shows (absent, refusing settings, failing writes, silence, hang-up).
#pragma once

#include "port_backend.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kardiv::testing {

class FakePort final : public PortBackend {
public:
    // Settings the port reports when opened.
    CommState reported;
    CommTimeouts reportedTimeouts{10, 20, 30, 40, 50};

    // Switches.
    bool absent = false;
    bool refuseQueues = false;
    bool hungUp = false;
    int writeFailsAfter = -1; // bytes a write takes before it fails; -1: never
    bool closeFails = false;

    // What the library did.
    std::string openedName;
    std::vector<std::uint8_t> written;
    std::deque<std::uint8_t> input;
    int flushes = 0;
    int reads = 0;
    int statusQueries = 0;
    int closes = 0;
    bool purged = false;
    CommState lastState;
    CommTimeouts lastTimeouts;
    std::uint32_t lastMask = 0;

    void Queue(const std::vector<std::uint8_t>& bytes) {
        input.insert(input.end(), bytes.begin(), bytes.end());
    }
    bool IsOpen() const { return open; }

    PortHandle Open(int port, const std::string& name) override;
    bool Purge(PortHandle h) override;
    bool SetupQueues(PortHandle h, std::uint32_t in, std::uint32_t out) override;
    bool GetState(PortHandle h, CommState& state) override;
    bool SetState(PortHandle h, const CommState& state) override;
    bool GetMask(PortHandle h, std::uint32_t& mask) override;
    bool SetMask(PortHandle h, std::uint32_t mask) override;
    bool GetTimeouts(PortHandle h, CommTimeouts& timeouts) override;
    bool SetTimeouts(PortHandle h, const CommTimeouts& timeouts) override;
    bool ClearError(PortHandle h, CommStatus& status) override;
    bool Read(PortHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override;
    bool Write(PortHandle h, const std::uint8_t* data, std::uint32_t count,
               std::uint32_t& written) override;
    bool FlushBuffers(PortHandle h) override;
    bool Close(PortHandle h) override;
    std::uint32_t LastError() override { return error; }
    std::string ErrorText(std::uint32_t code, std::uint32_t& failure) override;

    static constexpr PortHandle Handle = 77;
    static constexpr std::uint32_t ErrorGone = 22;
    static constexpr std::uint32_t ErrorUntexted = 317;

private:
    bool Valid(PortHandle h);
    bool open = false;
    std::uint32_t error = 0;
};

} // namespace kardiv::testing
