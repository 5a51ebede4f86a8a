/*
 * Runs each function on a thread of its own with a flag set at its end, so that Running can join
 * the finished threads without waiting for the busy ones.
 */
#include "unit_threads.h"

namespace kardiv {

UnitThreads::~UnitThreads() {
    JoinAll();
}

void UnitThreads::Start(std::function<void()> work) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), ended] {
        work();
        *ended = true;
    });
    workers_.push_back({std::move(thread), std::move(ended)});
}

std::size_t UnitThreads::Running() {
    std::erase_if(workers_, [](Worker& w) {
        if (!*w.ended) {
            return false;
        }
        // The flag is already set, so this waits only for the thread's last steps.
        w.thread.join();
        return true;
    });
    return workers_.size();
}

void UnitThreads::JoinAll() {
    for (Worker& w : workers_) {
        w.thread.join();
    }
    workers_.clear();
}

} // namespace kardiv
