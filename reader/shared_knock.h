// The knock of a station with many readers. The lock lights belong to the display and every
// reader in keyboard mode sees them, so the readers waiting for a knock share one pattern: the
// first to ask plays it, the others that ask before its first step is over join it, and then each
// sends its own probe on its own port. A pattern is never played while any reader's exchange is
// under way (from its answered probe to its close), so that no reader sees the lights change in
// the middle of one. Safe for use from many threads.
#pragma once

#include "lock_keys.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace kardiv {

class SharedKnock {
public:
    explicit SharedKnock(LockKeys keys);
    SharedKnock(const SharedKnock&) = delete;
    SharedKnock& operator=(const SharedKnock&) = delete;

    // Up to five patterns, each followed by probe(), which sends this reader's probe and waits
    // for its echo: 1 when it came back, 0 when not, -1 when the port is gone (no further
    // pattern is waited for). After each pattern the lock keys are put back as they were.
    // True when the probe came back: the caller's exchange is then under way until it calls
    // ExchangeEnded. A request to end the program cuts the pattern short and answers false.
    bool Knock(const std::function<int()>& probe);
    void ExchangeEnded();

    // Patterns played so far.
    int Patterns() const;

private:
    struct Round;
    std::shared_ptr<Round> Join(bool& leads);
    void Lead(const std::shared_ptr<Round>& round);
    void Report(const std::shared_ptr<Round>& round, bool answered);
    void AwaitEnd(const std::shared_ptr<Round>& round);
    void EndRound(const std::shared_ptr<Round>& round);

    LockKeys keys_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<Round> forming_; // the round that readers asking now join
    bool playing_ = false;           // a round's pattern, probes or restore are under way
    int exchanges_ = 0;
    int patterns_ = 0;
};

} // namespace kardiv
