// The readers plugged in, in the order they came, each taken once while it stays plugged in.
// The queue follows the watch's list rather than its offers: an offer waits for the port to
// settle, and the readers already present when the station starts would each wait in turn.
#pragma once

#include "attributes.h"

#include <chrono>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kardiv {

class ReaderQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The watch's list after a pump; the readers new to it are returned. Readers present at the
    // first look are ready at once, later ones after the settling time an arriving port needs
    // for its access rights.
    std::vector<T_Attributes> Follow(const std::vector<T_Attributes>& listed);
    // The next reader ready, in the order they came.
    std::optional<T_Attributes> Next();

private:
    static constexpr std::chrono::milliseconds SettleTime{100};
    using Key = std::pair<std::string, std::string>;
    struct Waiting {
        T_Attributes reader;
        Clock::time_point ready;
    };
    static Key KeyOf(const T_Attributes& r) { return {r.Path, r.SerialNumber}; }

    std::deque<Waiting> waiting_;
    std::set<Key> seen_;
    bool first_ = true;
};

} // namespace kardiv
