// A unit with a value of its own in every field, for the records' round trips.
#pragma once

#include "unit_record.h"

#include <string>

namespace kardiv {

// Every field a value of its own, told apart by the tag: a column bound or read in the place of
// another, or one the record leaves out, reads back wrong.
inline UnitRecord EveryFieldSet(const std::string& tag, UnitResult result) {
    UnitRecord unit;
    unit.time = "2026-12-14T14:30:0" + tag + ".123Z";
    unit.host = "host-" + tag;
    unit.model = "model-" + tag;
    unit.firmware = "01" + tag + "0";
    unit.serial = "serial-" + tag;
    unit.port = "port-" + tag;
    unit.script = "script-" + tag + ".tvk";
    unit.blockHex = "AB0" + tag;
    unit.blockCrc = "1D0" + tag;
    unit.result = result;
    unit.reason = "reason-" + tag;
    unit.durationMs = 1400 + std::stoi(tag);
    unit.warning = "warning-" + tag;
    unit.serialSource = "socket-" + tag;
    unit.reasonCode = "code-" + tag;
    unit.unitId = "unit-" + tag;
    unit.location = "1-2." + tag;
    unit.slot = "slot-" + tag;
    unit.station = "station-" + tag;
    unit.lot = "lot-" + tag;
    unit.operatorName = "operator-" + tag;
    return unit;
}

} // namespace kardiv
