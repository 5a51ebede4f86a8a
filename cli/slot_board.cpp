/*
 * Keeps one entry per place and lays the entries out as aligned text lines. Set adds or updates an
 * entry, and Lines works out the columns afresh on each call. There is no lock here, so threads
 * sharing a board must take turns.
 */
#include "slot_board.h"

#include <algorithm>

namespace kardiv {

std::string_view SocketStateName(SocketState state) {
    switch (state) {
    case SocketState::Waiting:
        return "waiting";
    case SocketState::Knocking:
        return "knocking";
    case SocketState::Programming:
        return "programming";
    case SocketState::Verifying:
        return "verifying";
    case SocketState::Done:
        return "done";
    case SocketState::Failed:
        return "failed";
    case SocketState::Interrupted:
        return "interrupted";
    case SocketState::Skipped:
        return "skipped";
    }
    return "?";
}

bool SlotBoard::Set(const std::string& place, SocketState state, const std::string& who) {
    const auto slot =
        std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.place == place; });
    if (slot == slots_.end()) {
        // Appended, never sorted in, which keeps the lines in order of first arrival.
        slots_.push_back({place, state, who});
        return true;
    }
    if (slot->state == state && slot->who == who) {
        return false;
    }
    slot->state = state;
    slot->who = who;
    return true;
}

std::vector<std::string> SlotBoard::Lines() const {
    std::size_t width = 0;
    for (const Slot& s : slots_) {
        width = std::max(width, s.place.size());
    }
    // Must not be less than the longest state name, or the resize below would cut it.
    constexpr std::size_t StateWidth = 11; // "interrupted", "programming"
    std::vector<std::string> lines;
    for (const Slot& s : slots_) {
        std::string line = s.place;
        // With "slot 3" and "slot 12" the width is 7, so states start at column 9 and readers at
        // 22, counted from 0.
        line.resize(width + 2, ' ');
        line += SocketStateName(s.state);
        line.resize(width + 2 + StateWidth + 2, ' ');
        line += s.who;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kardiv
