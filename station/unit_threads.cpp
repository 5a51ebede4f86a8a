/*
 * Runs each piece of work on its own thread and joins finished ones by a flag per worker. The
 * worker list is changed without the lock, so one owning thread must make all the calls.
 */
#include "unit_threads.h"

#include <algorithm>

namespace kardiv {

UnitThreads::~UnitThreads() {
    JoinAll();
}

void UnitThreads::Start(std::function<void()> work) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, work = std::move(work), ended] {
        work();
        {
            // Setting the flag under the mutex keeps the end from falling between the waiter's
            // check and its sleep, where the notification would be lost.
            const std::lock_guard lock(mutex_);
            *ended = true;
        }
        ended_.notify_all();
    });
    workers_.push_back({std::move(thread), std::move(ended)});
}

std::size_t UnitThreads::Running() {
    std::erase_if(workers_, [](Worker& w) {
        if (!*w.ended) {
            return false;
        }
        w.thread.join();
        return true;
    });
    return workers_.size();
}

bool UnitThreads::AnyEnded() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const Worker& w) { return w.ended->load(); });
}

void UnitThreads::WaitForAnEnd(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    ended_.wait_for(lock, limit, [this] { return AnyEnded(); });
}

void UnitThreads::JoinAll() {
    for (Worker& w : workers_) {
        w.thread.join();
    }
    workers_.clear();
}

} // namespace kardiv
