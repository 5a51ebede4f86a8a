// Reading and writing an open port's handle directly, waiting in the kernel rather than polling:
// what a station needs to keep many readers' exchanges going at once on little processor time.
// These touch nothing of the serial library's shared state, so threads may use them on their
// own ports at the same time.
#pragma once

#include "port_backend.h"

#include <cstdint>

namespace kardiv {

// Bytes waiting to be read; -1 when the port is gone (a hung-up line counts as gone once the
// bytes that came before it are read).
int QueuedInput(PortHandle handle);
// Sleeps until count bytes are waiting or limitMs milliseconds have passed: what is waiting then
// (which may be fewer), or -1 when the port is gone.
int WaitForInput(PortHandle handle, int count, int limitMs);
// At most count of the bytes waiting, without waiting; -1 when the port is gone.
int ReadInput(PortHandle handle, std::uint8_t* buffer, int count);
// Writes count bytes and returns once they have gone out; gives up after limitMs milliseconds,
// dropping what is left, as the port's write time-out does.
void WriteOutput(PortHandle handle, const std::uint8_t* data, int count, int limitMs);

} // namespace kardiv
