/*
 * Calls a function periodically on a thread that the constructor starts; Stop sets a flag under
 * the mutex, wakes the wait and joins.
 */
#include "lease_renewal.h"

#include <utility>

namespace kardiv {

LeaseRenewal::LeaseRenewal(std::function<void()> renew, std::chrono::milliseconds every)
    : thread_([this, renew = std::move(renew), every]() mutable { Run(std::move(renew), every); }) {
}

LeaseRenewal::~LeaseRenewal() {
    Stop();
}

void LeaseRenewal::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LeaseRenewal::Run(std::function<void()> renew, std::chrono::milliseconds every) {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, every, [this] { return stopping_; })) {
        // Unlocked during the call, so Stop can set the flag meanwhile; its join then waits for
        // renew to return.
        lock.unlock();
        renew();
        lock.lock();
    }
}

} // namespace kardiv
