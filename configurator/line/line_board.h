// What the line window shows of a running station: a tile per socket, the tally and the record's
// state, kept from the engine's events. The events come from the station's loop and the readers'
// threads at once; the board keeps its state under its own lock and tells the front end to redraw
// (changed is called on the event's thread: the front end posts a redraw to its own).
#pragma once

#include "line_tile.h"
#include "station_events.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kardiv {

struct LineTally {
    int done = 0;
    int failed = 0;
    int interrupted = 0;
    int skipped = 0;
    double unitsPerHour = 0; // over the span from the first unit's start to the last one's end
};

struct RecordState {
    std::string record;      // as the station names it (no password)
    bool server = false;     // the record is a server's
    std::size_t spooled = 0; // units waiting in the spool for the server
    std::string text;        // "servidor alcançado", "3 unidades no spool", "registro local"
};

struct LineView {
    std::vector<LineTile> tiles; // in slot order
    LineTally tally;
    RecordState record;
    std::vector<std::string> notices; // the record's trouble and the station's end, in order
};

class LineBoard : public StationEvents {
public:
    explicit LineBoard(std::function<void()> changed) : changed_(std::move(changed)) {}

    LineView View() const;
    // A board for a new line: no tiles, no tally.
    void Clear();
    void Notice(const std::string& text);

    void Abandoned(int units) override;
    void Began(const std::string& record) override;
    void Step(const UnitRecord& named, UnitStep step) override;
    void PortHeld(const UnitRecord& named, const std::string& what) override;
    void PortFreed(const UnitRecord& named) override;
    void Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) override;
    void FirstDoneWithBlock(const UnitRecord&) override {}
    void NotWritten(const UnitRecord& unit, const std::string& why) override;
    void NotRecorded(const UnitRecord& unit, const std::string& why, bool kept) override;
    void RecordReplaced(const RescuedRecord& rescued) override;
    void SpoolRefused(const std::string& why) override;
    void LeaseNotRenewed(const std::string& why) override;
    void Stopping(StopReason why) override;
    void Closed(const StationTally& end) override;

private:
    using Clock = std::chrono::steady_clock;

    // The tile of the named unit, made as it arrives.
    LineTile& TileOf(const UnitRecord& named);
    void SetState(LineTile& tile, SocketState state);
    void UpdateRecordText();
    // Runs change under the lock, then tells the front end.
    void Change(const std::function<void()>& change);

    std::function<void()> changed_;
    mutable std::mutex mutex_;
    std::map<std::string, LineTile> tiles_; // by socket
    LineTally tally_;
    RecordState record_;
    std::vector<std::string> notices_;
    std::optional<Clock::time_point> firstStart_;
    Clock::time_point lastEnd_;
};

// Whether socket a comes before b on the hub: numbers within them compared as numbers, so that
// "slot 2" comes before "slot 10".
bool SlotBefore(const std::string& a, const std::string& b);

} // namespace kardiv
