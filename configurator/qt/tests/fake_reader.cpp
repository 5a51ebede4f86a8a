/*
 * A thread plays the device's end of a pseudo-terminal: Serve polls the master side and passes
 * each byte to Answer, which stores it in the block or matches it as a command and replies through
 * Send. Plug announces the slave side's path. The mutex guards the block against a test calling
 * Block meanwhile; Send takes no lock, so Answer can call it while holding the mutex.
 */
#include "fake_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kardiv {
namespace {

constexpr std::uint8_t Probe = 0x45;
constexpr std::uint8_t Prefix = 0x1C;

} // namespace

FakeReader::FakeReader(std::uint16_t vid, std::uint16_t pid, std::uint16_t revision) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    const std::string path = ptsname(master_);
    // Held open so that the configurator's close does not hang the line up.
    slave_ = open(path.c_str(), O_RDWR | O_NOCTTY);
    // Raw mode stops the terminal layer from echoing bytes or translating them, such as carriage
    // return to newline.
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    reader_ = {vid, pid, revision, "FAKE0001", path, 0};
    thread_ = std::thread([this] { Serve(); });
}

FakeReader::~FakeReader() {
    // The thread must end before the descriptors close, since it still polls the master.
    announcement_.reset();
    stop_ = true;
    thread_.join();
    close(slave_);
    close(master_);
}

void FakeReader::Plug() {
    announcement_ = std::make_unique<TVirtualReaderAnnouncement>(reader_);
}

void FakeReader::Unplug() {
    announcement_.reset();
}

void FakeReader::Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) {
        throw std::runtime_error("fake reader cannot write");
    }
}

std::array<std::uint8_t, 60> FakeReader::Block() const {
    const std::lock_guard lock(mutex_);
    return block_;
}

void FakeReader::Serve() {
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 20 ms timeout lets the loop notice stop_ on a silent line.
        if (poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) {
            continue;
        }
        std::uint8_t buffer[128];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            Answer(buffer[i]);
        }
    }
}

void FakeReader::Answer(std::uint8_t byte) {
    const std::lock_guard lock(mutex_);
    if (blockBytesDue_ > 0) {
        // With 60 bytes due the first goes to index 0; with 1 due the last goes to 59. Bytes here
        // are data, even when they equal Probe or Prefix.
        block_[block_.size() - blockBytesDue_] = byte;
        if (--blockBytesDue_ == 0) {
            ++programmed_;
            Send("\x06");
        }
        return;
    }
    pending_ += static_cast<char>(byte);
    // Probe counts only as a first byte; after Prefix it matches no command and the pair is
    // dropped.
    if (pending_.size() == 1 && byte == Probe) {
        Send(pending_);
        pending_.clear();
    } else if (pending_.size() == 2 && static_cast<std::uint8_t>(pending_[0]) == Prefix) {
        if (byte == 0x50) {
            blockBytesDue_ = static_cast<int>(block_.size());
        } else if (byte == 0x60) {
            Send(std::string(block_.begin(), block_.end()));
        }
        pending_.clear();
    } else if (static_cast<std::uint8_t>(pending_[0]) != Prefix) {
        pending_.clear();
    }
}

} // namespace kardiv
