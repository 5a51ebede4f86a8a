// Where a socket's reader is, as every front end of a station shows it: the steps of a unit at
// work, then the state its unit ended in.
#pragma once

#include "station_events.h"
#include "unit_record.h"

namespace kardiv {

enum class SocketState {
    Waiting,
    Knocking,
    Programming,
    Verifying,
    Done,
    Failed,
    Interrupted,
    Skipped
};

SocketState StateOf(UnitStep step);
// A unit whose result is not known counts as failed: its reader may hold anything.
SocketState StateOf(UnitResult result);

} // namespace kardiv
