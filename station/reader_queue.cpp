/*
 * Turns successive full lists of plugged-in readers into a first-come queue: Follow adds and drops
 * entries by path and serial number, and Next hands out the front one once its ready time has
 * passed.
 */
#include "reader_queue.h"

namespace kardiv {

std::vector<T_Attributes> ReaderQueue::Follow(const std::vector<T_Attributes>& listed) {
    const Clock::time_point ready = first_ ? Clock::now() : Clock::now() + SettleTime;
    first_ = false;
    std::set<Key> present;
    std::vector<T_Attributes> arrived;
    for (const T_Attributes& reader : listed) {
        present.insert(KeyOf(reader));
        if (seen_.insert(KeyOf(reader)).second) {
            waiting_.push_back({reader, ready});
            arrived.push_back(reader);
        }
    }
    // Forgetting a reader that left lets it queue again when it is plugged back in.
    std::erase_if(seen_, [&](const Key& key) { return !present.contains(key); });
    std::erase_if(waiting_, [&](const Waiting& w) { return !present.contains(KeyOf(w.reader)); });
    return arrived;
}

std::optional<T_Attributes> ReaderQueue::Next() {
    if (waiting_.empty() || waiting_.front().ready > Clock::now()) {
        return std::nullopt;
    }
    T_Attributes next = waiting_.front().reader;
    waiting_.pop_front();
    return next;
}

} // namespace kardiv
