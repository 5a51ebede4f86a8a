#include "shared_knock.h"

#include "end_request.h"
#include "knock_lights.h"

#include <chrono>
#include <thread>

namespace kardiv {
namespace {

constexpr int KnockAttempts = 5;

void Step() {
    std::this_thread::sleep_for(std::chrono::milliseconds(KnockStepMs));
}

} // namespace

struct SharedKnock::Round {
    int members = 0;
    int reported = 0;
    bool played = false; // the pattern is over, whole or cut short
    bool whole = false;
    bool ended = false;  // the lock keys are back and the last step has passed
    LockStates before{}; // the keys as the pattern found them
};

SharedKnock::SharedKnock(LockKeys keys) : keys_(std::move(keys)) {}

bool SharedKnock::Knock(const std::function<int()>& probe) {
    bool answered = false;
    for (int attempt = 0; attempt < KnockAttempts && !answered && !EndRequested(); ++attempt) {
        bool leads = false;
        const std::shared_ptr<Round> round = Join(leads);
        if (leads) {
            Lead(round);
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return round->played; });
        }
        if (!round->whole) {
            break; // cut short: the leader has put the keys back
        }
        const int got = probe();
        answered = got == 1;
        Report(round, answered);
        if (leads) {
            EndRound(round);
        } else {
            AwaitEnd(round);
        }
        if (got < 0) {
            break;
        }
    }
    return answered;
}

void SharedKnock::ExchangeEnded() {
    const std::lock_guard lock(mutex_);
    --exchanges_;
    changed_.notify_all();
}

int SharedKnock::Patterns() const {
    const std::lock_guard lock(mutex_);
    return patterns_;
}

std::shared_ptr<SharedKnock::Round> SharedKnock::Join(bool& leads) {
    const std::lock_guard lock(mutex_);
    leads = !forming_;
    if (leads) {
        forming_ = std::make_shared<Round>();
    }
    ++forming_->members;
    return forming_;
}

// Readers may join until the first step is over: the lights go all on only after it, so a reader
// that joins then still sees the whole pattern.
void SharedKnock::Lead(const std::shared_ptr<Round>& round) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !playing_ && exchanges_ == 0; });
        playing_ = true;
        ++patterns_;
    }
    bool open = true;
    const auto close = [&] {
        const std::lock_guard lock(mutex_);
        forming_.reset();
        open = false;
    };
    KnockLights lights(keys_, [&] {
        Step();
        if (open) {
            close();
        }
        return !EndRequested();
    });
    const LockStates before = lights.Read();
    const bool whole = lights.Play();
    if (open) {
        close();
    }
    if (!whole) {
        lights.RestoreCutShort(before);
    }
    const std::lock_guard lock(mutex_);
    round->before = before;
    round->played = true;
    round->whole = whole;
    if (!whole) {
        round->ended = true;
        playing_ = false;
    }
    changed_.notify_all();
}

void SharedKnock::Report(const std::shared_ptr<Round>& round, bool answered) {
    const std::lock_guard lock(mutex_);
    ++round->reported;
    if (answered) {
        ++exchanges_;
    }
    changed_.notify_all();
}

// Every member has heard its probe's answer (each waits at most its 100 ms): the keys go back
// as they were, and the readers get the step they need before their commands.
void SharedKnock::EndRound(const std::shared_ptr<Round>& round) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return round->reported == round->members; });
    }
    KnockLights lights(keys_, [] { return true; });
    lights.RestoreAfterPattern(round->before);
    Step();
    const std::lock_guard lock(mutex_);
    round->ended = true;
    playing_ = false;
    changed_.notify_all();
}

void SharedKnock::AwaitEnd(const std::shared_ptr<Round>& round) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return round->ended; });
}

} // namespace kardiv
