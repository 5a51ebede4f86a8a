// A socket of the line as its tile shows it: the state in a large word and colour, the reader,
// and a failure's reason in a technician's words with what to do.
#pragma once

#include "socket_state.h"
#include "unit_record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kardiv {

struct TileLook {
    std::string_view word; // "aguardando", "feito", ...
    std::uint32_t colour;  // 0xRRGGBB, the tile's background; its text is white
};

TileLook LookOf(SocketState state);

// What a technician reads on the tile of a unit that ended badly: why, and what to do.
struct TileAdvice {
    std::string reason;
    std::string action;
};
TileAdvice AdviceOf(const UnitRecord& unit);

struct LineTile {
    std::string socket; // its slot's label, else its USB location, else its port
    SocketState state = SocketState::Waiting;
    std::string stateWord;
    std::uint32_t colour = 0;
    std::string model;
    std::string serial;
    std::string reason; // empty while it works and once done
    std::string action;
    std::string time; // the unit's duration, "1,4 s", once it ended
    std::string held; // what holds its port while it waits for it
};

} // namespace kardiv
