// The station's record printed: a table for people, CSV and JSON for other programs.
#pragma once

#include "unit_counts.h"
#include "unit_record.h"

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace kardiv {

// How many units ended each way.
struct UnitTally {
    int done = 0;
    int failed = 0;
    int interrupted = 0;
    int skipped = 0;
    int unknown = 0; // rows another program wrote

    void Count(UnitResult result);
    int Total() const { return done + failed + interrupted + skipped + unknown; }
    // "7 done, 2 failed, 1 interrupted, 0 skipped", and ", 1 unknown" when there is one
    std::string Text() const;
};

// The row's cells, each as wide as its column, two spaces apart; the last one as long as it is.
void WriteTableRow(const std::vector<std::string>& row, const std::vector<std::size_t>& width,
                   std::ostream& out);

// "1.43 s"
std::string DurationText(std::int64_t ms);

// The units a report writes: each call visits them all again, in order, one at a time.
using UnitScan = std::function<void(const std::function<void(const UnitRecord&)>&)>;
UnitScan ScanOf(std::span<const UnitRecord> units);

// One line per unit (its station first when the units come from more than one, then its lot and
// its operator when any unit has one; slot, else location, time, port, model, firmware, serial,
// result, seconds, reason code, reason) under a heading, and the tally. Control bytes in the texts
// are shown by name: a line is a unit. Two readings of the units: the columns' widths, then the
// rows, none held between them.
void StreamUnitTable(const UnitScan& units, std::ostream& out);
void WriteUnitTable(std::span<const UnitRecord> units, std::ostream& out);
// Every column, a heading line first (lot and operator last, after the columns older versions
// wrote, so that a reader of those finds each where it was); fields quoted as RFC 4180 has it where
// they need to be. For spreadsheets: a UTF-8 byte order mark first, a text that would start a
// formula (= + - @ tab CR) led by an apostrophe, and a serial number, firmware or CRC that would
// read as a number written as a text formula of a constant (="0042").
void StreamUnitCsv(const UnitScan& units, std::ostream& out);
void WriteUnitCsv(std::span<const UnitRecord> units, std::ostream& out);
// One JSON object per unit per line, as kardiv-cli list --json prints readers.
void StreamUnitJson(const UnitScan& units, std::ostream& out);
void WriteUnitJson(std::span<const UnitRecord> units, std::ostream& out);

} // namespace kardiv
