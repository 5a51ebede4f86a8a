// What the device watch could not set up at start, which the window says once in a box: without
// the setup library the readers plugged in before the start are never found, and without the
// device notification no arrival or removal is ever seen.
#pragma once

#include <string>

namespace kardiv {

struct WatchFaults {
    bool setupLibrary = false; // the setup library or one of its entry points is missing
    bool notification = false; // the device notification was refused
};

// The program's own watch, as started.
WatchFaults CheckDeviceWatch();

// The box's text, one paragraph per fault; empty when there is none.
std::string WatchFaultText(const WatchFaults& faults);

} // namespace kardiv
