#include "spool_gather.h"

#include "spool_lock.h"
#include "station_record.h"

#include <filesystem>

namespace kardiv {
namespace {

// Each unit is in this station's spool before it leaves the other: a station that dies between
// the two sends it twice, and the server keeps it once (the unit id is its key).
int MoveUnits(StationRecord& from, StationRecord& into) {
    // The station that wrote them is gone: a unit it had started was interrupted.
    from.MarkAbandoned();
    int moved = 0;
    for (const UnitRecord& unit : from.Units()) {
        if (!unit.unitId.empty()) {
            into.Add(unit);
            from.Forget(unit.unitId);
            ++moved;
        }
    }
    return moved;
}

} // namespace

void GatherLeftSpools(const std::string& family, const std::string& mine,
                      const std::function<void(const std::string&)>& notice) {
    for (int number = 1; number <= MostSpoolsBeside; ++number) {
        const std::string path = number == 1 ? family : SpoolBeside(family, number);
        std::error_code error;
        if (path == mine || !std::filesystem::exists(path, error)) {
            continue;
        }
        const std::unique_ptr<SpoolLock> lock = SpoolLock::Take(path);
        if (!lock) {
            continue;
        }
        try {
            // It exists: Create only opens it, bringing an older spool up as a station does.
            StationRecord from(path, StationRecord::Mode::Create);
            StationRecord into(mine, StationRecord::Mode::Create);
            if (const int moved = MoveUnits(from, into); moved > 0) {
                notice(std::to_string(moved) + " unit(s) left in " + path +
                       " by a station that is gone are taken into " + mine);
            }
        } catch (const StationRecordError& e) {
            notice(std::string("a spool beside this one is left as it is: ") + e.what());
        }
    }
}

} // namespace kardiv
