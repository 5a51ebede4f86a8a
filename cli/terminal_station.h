// The station's engine on a terminal: a line per unit as it ends and the slot board below them
// (StationView) on the output, the record's trouble, the warnings and the advice of a station that
// stops on the error output, and the tally as the station ends.
#pragma once

#include "station_events.h"
#include "station_view.h"

#include <iosfwd>
#include <mutex>
#include <string>

namespace kardiv {

class TerminalStation : public StationEvents {
public:
    // terminal: the output is a terminal, where the board is drawn; lead follows the record's
    // name in the line the station begins with ("Provisioning with <script>, record <record>
    // <lead>; plug ...").
    TerminalStation(std::ostream& out, std::ostream& err, bool terminal, std::string scriptName,
                    std::string lead);

    void Abandoned(int units) override;
    void Began(const std::string& record) override;
    void Step(const UnitRecord& named, UnitStep step) override;
    void PortHeld(const UnitRecord& named, const std::string& what) override;
    void PortFreed(const UnitRecord& named) override;
    void Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) override;
    void FirstDoneWithBlock(const UnitRecord& unit) override;
    void NotWritten(const UnitRecord& unit, const std::string& why) override;
    void NotRecorded(const UnitRecord& unit, const std::string& why, bool kept) override;
    void RecordReplaced(const RescuedRecord& rescued) override;
    void SpoolRefused(const std::string& why) override;
    void LeaseNotRenewed(const std::string& why) override;
    void Stopping(StopReason why) override;
    void Closed(const StationTally& end) override;

private:
    std::ostream& out_;
    std::ostream& err_;
    std::mutex errMutex_; // the error output's lines, whole, one at a time
    StationView view_;
    std::string scriptName_;
    std::string lead_;
};

} // namespace kardiv
