#include "watched_readers.h"

namespace kardiv {

void WatchedReaders::Update(const std::vector<T_Attributes>& listed) {
    {
        const std::lock_guard lock(mutex_);
        listed_ = listed;
        ++generation_;
    }
    changed_.notify_all();
}

void WatchedReaders::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const unsigned seen = generation_;
    changed_.wait_for(lock, limit, [&] { return generation_ != seen; });
}

std::vector<T_Attributes> WatchedReaders::Listed() {
    const std::lock_guard lock(mutex_);
    return listed_;
}

} // namespace kardiv
