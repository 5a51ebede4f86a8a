/*
 * Picks from each serial's last unit those still to take again and prints them as an aligned
 * table. NeedsRework decides on one unit, ReworkOf wraps a scan in that test without storing
 * units, and StreamReworkTable runs the wrapped scan twice: first for the column widths, then for
 * the rows.
 */
#include "rework_list.h"

#include "terminal_text.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

const std::vector<std::string> Heading = {"serial", "time", "station", "slot",
                                          "result", "code", "reason"};

std::vector<std::string> Cells(const UnitRecord& u) {
    const std::string& socket = u.slot.empty() ? u.location : u.slot;
    return {TerminalText(u.serial),
            TerminalText(u.time),
            TerminalText(StationOf(u)),
            socket.empty() ? "-" : TerminalText(socket),
            std::string(UnitResultName(u.result)),
            TerminalText(u.reasonCode),
            TerminalText(u.reason)};
}

} // namespace

// A unit with an unknown result is on the list too, since only Done and Skipped take a serial off
// it.
bool NeedsRework(const UnitRecord& last) {
    return last.result != UnitResult::Done && last.result != UnitResult::Skipped;
}

UnitScan ReworkOf(UnitScan lastUnits) {
    return [lastUnits = std::move(lastUnits)](const std::function<void(const UnitRecord&)>& visit) {
        lastUnits([&](const UnitRecord& u) {
            if (NeedsRework(u)) {
                visit(u);
            }
        });
    };
}

void StreamReworkTable(const UnitScan& lastUnits, std::ostream& out) {
    const UnitScan rework = ReworkOf(lastUnits);
    std::vector<std::size_t> width;
    for (const std::string& cell : Heading) {
        width.push_back(cell.size());
    }
    // lastUnits must give the same units on both passes: a cell met only in the second could be
    // wider than its column.
    rework([&](const UnitRecord& u) {
        const std::vector<std::string> cells = Cells(u);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            width[c] = std::max(width[c], CharacterCount(cells[c]));
        }
    });
    WriteTableRow(Heading, width, out);
    long count = 0;
    rework([&](const UnitRecord& u) {
        WriteTableRow(Cells(u), width, out);
        ++count;
    });
    out << count << (count == 1 ? " serial" : " serials") << " to rework\n";
}

} // namespace kardiv
