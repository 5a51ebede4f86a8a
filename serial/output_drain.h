// Waiting for a port's output queue to empty, bounded: a device that stopped taking bytes (flow
// control held, adapter wedged) must not hold the caller, which is the window's thread.
#pragma once

#include <chrono>
#include <functional>

namespace kardiv {

enum class DrainResult { Drained, TimedOut, Failed };

// Polls queued() (bytes still waiting to go out; negative when the query fails) about once a
// millisecond until it reports none. limit zero waits for as long as it takes.
DrainResult WaitOutputDrained(const std::function<int()>& queued, std::chrono::milliseconds limit);

} // namespace kardiv
