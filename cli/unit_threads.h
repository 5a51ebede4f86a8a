// The station's readers at work, a thread each. A thread's function must not throw.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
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
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::list<Worker> workers_;
};

} // namespace kardiv
