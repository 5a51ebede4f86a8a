// The station's record as --db names it: an SQLite file, or a PostgreSQL server with a spool.
#pragma once

#include "station_record.h"
#include "unit_store.h"

#include <functional>
#include <memory>
#include <string>

namespace kardiv {

// Whether this build reaches PostgreSQL servers (a Windows build made without libpq does not).
bool ServerRecordBuilt();

struct RecordPlace {
    std::string db;      // a file, a postgresql:// URI or a connection string
    std::string station; // the name a server's units carry
    std::string spool;   // the station's spool for a server
    // The spool is the station's own choice, not the user's: when another station holds it, the
    // station takes one beside it.
    bool spoolChosen = false;
    // The station's notices of a server that went away or answers again.
    std::function<void(const std::string&)> notice = [](const std::string&) {};
};

// Throws StationRecordError (SpoolHeld when another station holds the spool named). A station
// whose server does not answer starts on its spool, saying so; a report (Mode::Existing) of a
// server reads the server alone, and throws RecordUnreachable when it does not answer.
std::unique_ptr<UnitStore> OpenRecord(const RecordPlace& place, StationRecord::Mode mode);

} // namespace kardiv
