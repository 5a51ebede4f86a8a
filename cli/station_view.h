// What the station shows while it runs: a line per unit as it ends, and on a terminal the slot
// board below them. Safe for use from the readers' threads.
#pragma once

#include "live_board.h"
#include "slot_board.h"

#include <iosfwd>
#include <mutex>
#include <string>

namespace kardiv {

class StationView {
public:
    StationView(std::ostream& out, bool terminal);

    void Set(const std::string& place, SocketState state, const std::string& who);
    // The unit's line, and its slot's final state.
    void Ended(const std::string& place, SocketState state, const std::string& who,
               const std::string& line);
    // A line with no slot (the station's own).
    void Say(const std::string& line);
    // The board's last drawing stays on the terminal above what follows.
    void Leave();

private:
    std::mutex mutex_;
    SlotBoard board_;
    LiveBoard live_;
};

} // namespace kardiv
