// The station's readers at work, a thread each. A thread's function must not throw.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace kardiv {

class UnitThreads {
public:
    UnitThreads() = default;
    UnitThreads(const UnitThreads&) = delete;
    UnitThreads& operator=(const UnitThreads&) = delete;
    ~UnitThreads(); // waits for every thread

    void Start(std::function<void()> work);
    // Threads still at work; the ones that ended are joined here.
    std::size_t Running();
    // Returns once a thread has ended (or has already, and is not joined yet), or after limit.
    void WaitForAnEnd(std::chrono::milliseconds limit);
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    bool AnyEnded() const;

    std::list<Worker> workers_;
    std::mutex mutex_; // with ended_, tells the waiter of a thread's end
    std::condition_variable ended_;
};

} // namespace kardiv
