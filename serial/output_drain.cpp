/*
 * Polls a caller's byte count until it reaches zero, turns negative or the time runs out.
 */
#include "output_drain.h"

#include <thread>

namespace kardiv {

DrainResult WaitOutputDrained(const std::function<int()>& queued, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int pending = queued();
        if (pending < 0) {
            return DrainResult::Failed;
        }
        if (pending == 0) {
            return DrainResult::Drained;
        }
        // Checked after the query, so a queue found empty counts as drained even past the
        // deadline.
        if (limit.count() != 0 && std::chrono::steady_clock::now() >= deadline) {
            return DrainResult::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace kardiv
