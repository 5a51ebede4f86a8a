#include "record_open.h"

#include "record_target.h"

#ifdef KARDIV_HAVE_LIBPQ
#include "pg_record.h"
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
    auto server = std::make_unique<PgRecord>(place.db, place.station, mode);
    if (mode == StationRecord::Mode::Existing) {
        return server;
    }
    return std::make_unique<SpooledRecord>(std::move(server), place.spool, place.notice);
#else
    throw StationRecordError(ServerTargetFault(place.db));
#endif
}

} // namespace kardiv
