// The station's record printed: a table for people, CSV and JSON for other programs.
#pragma once

#include "unit_record.h"

#include <iosfwd>
#include <span>
#include <string>

namespace kardiv {

// How many units ended each way.
struct UnitTally {
    int done = 0;
    int failed = 0;
    int interrupted = 0;
    int skipped = 0;

    void Count(UnitResult result);
    int Total() const { return done + failed + interrupted + skipped; }
    // "7 done, 2 failed, 1 interrupted, 0 skipped"
    std::string Text() const;
};

// "1.43 s"
std::string DurationText(std::int64_t ms);

// One line per unit (time, port, model, firmware, serial, result, seconds, reason) under a
// heading, and the tally.
void WriteUnitTable(std::span<const UnitRecord> units, std::ostream& out);
// Every column, a heading line first; fields quoted as RFC 4180 has it where they need to be.
void WriteUnitCsv(std::span<const UnitRecord> units, std::ostream& out);
// One JSON object per unit per line, as kardiv-cli list --json prints readers.
void WriteUnitJson(std::span<const UnitRecord> units, std::ostream& out);

} // namespace kardiv
