// The provisioning station's engine: readers taken as they arrive, every one on a thread of its
// own, programmed through the station's program and recorded by its record policy, what happens
// told through its events. It writes no text; the command line's terminal and the window show it.
#pragma once

#include "attributes.h"
#include "station_events.h"
#include "station_unit.h"
#include "unit_store.h"

#include <chrono>
#include <vector>

namespace kardiv {

// Where the station hears of readers plugged in and out: the device watch, for the command line.
class ReaderArrivals {
public:
    virtual ~ReaderArrivals() = default;
    // Waits up to limit for news of readers (0: takes in only what is there already).
    virtual void Wait(std::chrono::milliseconds limit) = 0;
    // The readers plugged in now.
    virtual std::vector<T_Attributes> Listed() = 0;
};

struct StationRun {
    StationSetup setup; // its claim is the record's with oncePerSerial
    int count = 0;      // the readers to take; 0: every one until the station is asked to end
    bool oncePerSerial = false;
};

struct StationEnd {
    StationTally tally;
    bool stopped = false; // the record failed and the station stopped taking readers
    bool allDone = true;  // every unit was done or skipped
};

// Until count readers are taken and done, the record fails, or the station is asked to end
// (EndRequested, or the run's own setup.stop): then the readers at work finish their units; a run
// stopped by its own request still sends the spool on, its calls to the server not cancelled.
// Throws StationRecordError when the record refuses the station at its start (its lease, the
// abandoned units).
StationEnd RunStation(StationRun run, UnitStore& record, ReaderArrivals& arrivals,
                      StationEvents& events);

} // namespace kardiv
