/*
 * Each call takes the one mutex, changes or reads the slot board and has the live board redraw or
 * print, so that state and drawing stay in step when several threads report.
 */
#include "station_view.h"

namespace kardiv {

StationView::StationView(std::ostream& out, bool terminal) : live_(out, terminal) {}

void StationView::Set(const std::string& place, SocketState state, const std::string& who) {
    const std::lock_guard lock(mutex_);
    if (board_.Set(place, state, who)) {
        live_.Draw(board_.Lines());
    }
}

void StationView::Ended(const std::string& place, SocketState state, const std::string& who,
                        const std::string& line) {
    const std::lock_guard lock(mutex_);
    // Set's result doesn't matter here: Print takes the board's lines either way.
    board_.Set(place, state, who);
    live_.Print(line, board_.Lines());
}

void StationView::Say(const std::string& line) {
    const std::lock_guard lock(mutex_);
    live_.Print(line, board_.Lines());
}

void StationView::Leave() {
    const std::lock_guard lock(mutex_);
    live_.Leave();
}

} // namespace kardiv
