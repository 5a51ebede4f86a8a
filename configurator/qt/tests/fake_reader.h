// A reader on a pseudo-terminal for the window tests, announced to the device watch as a
// virtual reader: it answers the knock's probe, takes a program block (acknowledged), sends it
// back on a read-back, and sends card bytes on request.
#pragma once

#include "virtual_reader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kardiv {

class FakeReader {
public:
    FakeReader(std::uint16_t vid, std::uint16_t pid, std::uint16_t revision);
    ~FakeReader();
    FakeReader(const FakeReader&) = delete;
    FakeReader& operator=(const FakeReader&) = delete;

    // Makes the reader appear to the device watch; Unplug makes it leave.
    void Plug();
    void Unplug();

    void Send(const std::string& bytes);
    int Programmed() const { return programmed_; }
    std::array<std::uint8_t, 60> Block() const;

private:
    void Serve();
    void Answer(std::uint8_t byte);

    int master_ = -1;
    int slave_ = -1;
    TVirtualReader reader_;
    std::unique_ptr<TVirtualReaderAnnouncement> announcement_;
    std::atomic<bool> stop_{false};
    std::atomic<int> programmed_{0};
    mutable std::mutex mutex_;
    std::array<std::uint8_t, 60> block_{};
    std::string pending_;
    int blockBytesDue_ = 0;
    std::thread thread_;
};

} // namespace kardiv
