// What a station's spool says beyond a failing record: the reasons the station acts on itself.
#pragma once

#include "station_record_error.h"

namespace kardiv {

// The spool named is held by a station that runs now.
class SpoolHeld : public StationRecordError {
public:
    using StationRecordError::StationRecordError;
};

// The server refused to store a unit's outcome (a table or column gone); the unit is kept in the
// spool, to be sent on once the server takes it.
class KeptInSpool : public StationRecordError {
public:
    using StationRecordError::StationRecordError;
};

} // namespace kardiv
