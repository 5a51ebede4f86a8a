// The rework list: the readers to take again, each serial number whose last unit did not end
// done. A later done unit takes a serial off the list; so does a skipped one, which the station
// skips only when the reader was done with the block before and still holds it. Readers without
// a serial number of their own are not told apart by it, and are left out.
#pragma once

#include "unit_report.h"

#include <iosfwd>

namespace kardiv {

// Whether the serial's last unit puts it on the list.
bool NeedsRework(const UnitRecord& last);

// lastUnits: each serial's last unit. One line per serial to rework (serial, time, station, slot
// else location, result, reason code, reason), under a heading, and how many there are. Control
// bytes are shown by name.
void StreamReworkTable(const UnitScan& lastUnits, std::ostream& out);

// The units of lastUnits that NeedsRework takes.
UnitScan ReworkOf(UnitScan lastUnits);

} // namespace kardiv
