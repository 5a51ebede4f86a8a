/*
 * Moves bytes through a serial port's descriptor with ioctl, poll, read and write, with each wait
 * bounded by a deadline on the steady clock. WaitForInput and ReadInput both begin with
 * QueuedInput, so a port that is gone is found by one test and gives -1 from either. Output is
 * written first and then waited out of the driver's queue. No state is kept between calls.
 */
#include "output_drain.h"
#include "port_waits.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kardiv {
namespace {

using Clock = std::chrono::steady_clock;

int Fd(PortHandle handle) {
    return static_cast<int>(handle);
}

// Rounds up, so 0 means the deadline has really come: 0.3 ms left gives 1, where rounding down
// would give polls of no length in a busy loop.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// A reader at 9600 baud with two stop bits delivers a byte about every 1.15 ms.
constexpr int MsPerByte = 2;

} // namespace

int QueuedInput(PortHandle handle) {
    int queued = 0;
    if (ioctl(Fd(handle), FIONREAD, &queued) != 0) {
        return -1;
    }
    pollfd p{Fd(handle), POLLIN, 0};
    // poll reports these three conditions without being asked for them, and the zero time-out
    // keeps it from waiting.
    if (poll(&p, 1, 0) < 0 || ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && queued == 0)) {
        return -1;
    }
    return queued;
}

int WaitForInput(PortHandle handle, int count, int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const int queued = QueuedInput(handle);
        const int left = MsLeft(deadline);
        if (queued < 0 || queued >= count || left == 0) {
            return queued;
        }
        // poll's result is not needed: a hang-up, a signal or new bytes all show in the next
        // round's look at the queue. In the other branch, 60 bytes wanted with 10 there and 500 ms
        // left gives a sleep of 50 * 2 = 100 ms.
        if (queued == 0) {
            pollfd p{Fd(handle), POLLIN, 0};
            poll(&p, 1, left);
        } else {
            // Some bytes are there and poll would wake at once: sleep for about as long as the
            // rest needs to arrive.
            poll(nullptr, 0, std::min(left, (count - queued) * MsPerByte));
        }
    }
}

int ReadInput(PortHandle handle, std::uint8_t* buffer, int count) {
    const int queued = QueuedInput(handle);
    if (queued <= 0 || count <= 0) {
        return queued < 0 ? -1 : 0;
    }
    const ssize_t n = ::read(Fd(handle), buffer, static_cast<std::size_t>(std::min(queued, count)));
    if (n < 0) {
        return errno == EAGAIN ? 0 : -1;
    }
    return static_cast<int>(n);
}

void WriteOutput(PortHandle handle, const std::uint8_t* data, int count, int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(Fd(handle), data + written, count - written);
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        // The output queue is full (EAGAIN): wait for room, but no longer than the deadline.
        pollfd p{Fd(handle), POLLOUT, 0};
        if ((n < 0 && errno != EAGAIN) || MsLeft(deadline) == 0 ||
            poll(&p, 1, MsLeft(deadline)) <= 0) {
            return;
        }
    }
    const auto queued = [handle] {
        int bytes = 0;
        return ioctl(Fd(handle), TIOCOUTQ, &bytes) == 0 ? bytes : -1;
    };
    // The drain gets at least 1 ms even when writing used up the limit. Bytes still queued after
    // that are discarded, so that they cannot go out later, ahead of the next command.
    if (WaitOutputDrained(queued, std::chrono::milliseconds(std::max(MsLeft(deadline), 1))) ==
        DrainResult::TimedOut) {
        tcflush(Fd(handle), TCOFLUSH);
    }
}

} // namespace kardiv
