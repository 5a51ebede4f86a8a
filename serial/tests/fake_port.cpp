/*
 * Stands in for a serial port in memory, so that tests can steer it and see what reached it. Open
 * hands out one fixed handle, and the operations that take a handle pass it through Valid, which
 * ties them to the open flag. Incoming bytes wait in a queue that Read empties from the front, and
 * outgoing bytes pile up for the test to compare. Several calls record their arguments or count
 * themselves before the handle check, so refused calls leave a mark too.
 */
#include "fake_port.h"

#include <algorithm>

namespace kardiv::testing {

// Sets the error only on refusal; a good handle leaves the last error as it was.
bool FakePort::Valid(PortHandle h) {
    if (h != Handle || !open) {
        error = 6;
        return false;
    }
    return true;
}

PortHandle FakePort::Open(int, const std::string& name) {
    openedName = name;
    // One open at a time, as the system grants it.
    if (absent || open) {
        // A refused second open leaves the open flag set, so the first handle stays good.
        error = absent ? 2 : 5;
        return InvalidPortHandle;
    }
    open = true;
    return Handle;
}

bool FakePort::Purge(PortHandle h) {
    purged = Valid(h);
    return purged;
}

bool FakePort::SetupQueues(PortHandle h, std::uint32_t, std::uint32_t) {
    return Valid(h) && !refuseQueues;
}

bool FakePort::GetState(PortHandle h, CommState& state) {
    if (!Valid(h)) {
        return false;
    }
    // The caller's length survives the copy of the reported settings.
    const std::uint32_t length = state.DCBlength;
    state = reported;
    state.DCBlength = length;
    return true;
}

bool FakePort::SetState(PortHandle h, const CommState& state) {
    // Kept before the check, so a test can see settings that were refused.
    lastState = state;
    // A real port refuses a rate of 0 and sizes it cannot do.
    return Valid(h) && state.BaudRate != 0 && state.ByteSize >= 5 && state.ByteSize <= 8;
}

bool FakePort::GetMask(PortHandle h, std::uint32_t& mask) {
    mask = 0x1FF;
    return Valid(h);
}

bool FakePort::SetMask(PortHandle h, std::uint32_t mask) {
    lastMask = mask;
    return Valid(h);
}

bool FakePort::GetTimeouts(PortHandle h, CommTimeouts& timeouts) {
    timeouts = reportedTimeouts;
    return Valid(h);
}

bool FakePort::SetTimeouts(PortHandle h, const CommTimeouts& timeouts) {
    lastTimeouts = timeouts;
    return Valid(h);
}

bool FakePort::ClearError(PortHandle h, CommStatus& status) {
    ++statusQueries;
    // A hang-up also fails the query while bytes are still queued.
    if (!Valid(h) || hungUp) {
        error = ErrorGone;
        return false;
    }
    status = {0, static_cast<std::uint32_t>(input.size()), 0};
    return true;
}

bool FakePort::Read(PortHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) {
    ++reads;
    read = 0;
    if (!Valid(h)) {
        return false;
    }
    read = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(input.size()));
    std::copy_n(input.begin(), read, data);
    input.erase(input.begin(), input.begin() + read);
    return true;
}

bool FakePort::Write(PortHandle h, const std::uint8_t* data, std::uint32_t count,
                     std::uint32_t& count_written) {
    count_written = 0;
    if (!Valid(h) || hungUp) {
        error = ErrorGone;
        return false;
    }
    std::uint32_t take = count;
    if (writeFailsAfter >= 0) {
        // With 1 left and 3 bytes to write, one byte is kept, the counter drops to 0 and the call
        // fails with a written count of 1.
        take = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(writeFailsAfter));
        writeFailsAfter -= static_cast<int>(take);
    }
    written.insert(written.end(), data, data + take);
    count_written = take;
    if (take < count) {
        error = ErrorUntexted;
        return false;
    }
    return true;
}

bool FakePort::FlushBuffers(PortHandle h) {
    ++flushes;
    return Valid(h);
}

bool FakePort::Close(PortHandle h) {
    ++closes;
    if (!Valid(h)) {
        return false;
    }
    // The port counts as closed even when the test makes the close report failure.
    open = false;
    return !closeFails;
}

std::string FakePort::ErrorText(std::uint32_t code, std::uint32_t& failure) {
    if (code == ErrorUntexted) {
        failure = 1815;
        return {};
    }
    return "error " + std::to_string(code) + "\r\n";
}

} // namespace kardiv::testing
