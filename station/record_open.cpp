/*
 * Opens the store a record's target calls for: a file directly, a server alone for a report, or a
 * server behind a spool for a station. A build without libpq throws for a server target.
 */
#include "record_open.h"

#include "record_target.h"

#ifdef KARDIV_HAVE_LIBPQ
#include "pg_record.h"
#include "spool_gather.h"
#include "spooled_record.h"
#endif

namespace kardiv {

bool ServerRecordBuilt() {
#ifdef KARDIV_HAVE_LIBPQ
    return true;
#else
    return false;
#endif
}

std::unique_ptr<UnitStore> OpenRecord(const RecordPlace& place, StationRecord::Mode mode) {
    if (!IsServerTarget(place.db)) {
        return std::make_unique<StationRecord>(place.db, mode);
    }
#ifdef KARDIV_HAVE_LIBPQ
    if (mode == StationRecord::Mode::Existing) {
        return std::make_unique<PgRecord>(place.db, place.station, mode);
    }
    // The spool is this station's before the server is asked: a unit another station has in
    // flight there is never sent on nor deleted by this one.
    TakenSpool spool = TakeSpool(place.spool, place.spoolChosen);
    // Runs after TakeSpool because it needs the path really taken, which may differ from
    // place.spool.
    if (place.spoolChosen) {
        GatherLeftSpools(place.spool, spool.path, place.notice);
    }
    std::unique_ptr<PgRecord> server;
    bool online = true;
    // Only an unreachable server is tolerated; other errors reach the caller. The unconnected
    // PgRecord gives SpooledRecord a server object all the same, and online tells it which kind it
    // got.
    try {
        server = std::make_unique<PgRecord>(place.db, place.station, mode);
    } catch (const RecordUnreachable& e) {
        place.notice(std::string(e.what()) + "; the station starts on its spool " + spool.path +
                     " and sends its units on when the server answers");
        server = std::make_unique<PgRecord>(place.db, place.station, PgRecord::Unconnected{});
        online = false;
    }
    return std::make_unique<SpooledRecord>(std::move(server), std::move(spool), online,
                                           place.notice);
#else
    throw StationRecordError(ServerTargetFault(place.db));
#endif
}

} // namespace kardiv
