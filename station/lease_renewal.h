// The station's lease on its record, renewed on a thread of its own every RenewTime while the
// station runs: the main loop may wait on device events, and no reader's exchange is to hold the
// renewal up longer than the record's bounded call it makes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kardiv {

class LeaseRenewal {
public:
    // renew must not throw; it is first called one period after the start.
    LeaseRenewal(std::function<void()> renew, std::chrono::milliseconds every);
    ~LeaseRenewal(); // stops
    LeaseRenewal(const LeaseRenewal&) = delete;
    LeaseRenewal& operator=(const LeaseRenewal&) = delete;

    // No renewal after this returns.
    void Stop();

private:
    void Run(std::function<void()> renew, std::chrono::milliseconds every);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kardiv
