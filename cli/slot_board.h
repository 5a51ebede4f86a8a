// The station's live view: one line per socket of the hub, in the order readers first came to
// each, with what the reader there is doing. A socket keeps the last reader's outcome until the
// next reader arrives there, so a hub taken out shows which of its readers were done.
#pragma once

#include "socket_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

std::string_view SocketStateName(SocketState state);

class SlotBoard {
public:
    // The reader at place (a slot's label, or where it is plugged in) is now in state; who names
    // the reader ("VRK-652 S123"), as its line shows it. False when the line is unchanged.
    bool Set(const std::string& place, SocketState state, const std::string& who);
    // "slot 3      programming  VRK-652 S123", the states lined up under each other.
    std::vector<std::string> Lines() const;

private:
    struct Slot {
        std::string place;
        SocketState state;
        std::string who;
    };
    std::vector<Slot> slots_;
};

} // namespace kardiv
