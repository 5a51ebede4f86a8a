/*
 * Checks the rework table against its exact text, once for records that need rework and once for
 * none. The records are built in memory with a fixed time, host and station, so only the serial,
 * result, code, reason and place differ between rows.
 */
#include "rework_list.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

UnitRecord Last(std::string serial, UnitResult result, std::string code = "",
                std::string reason = "") {
    UnitRecord u;
    u.time = "2026-12-14T14:30:05.123Z";
    u.host = "pc-7";
    u.station = "linha-2";
    u.serial = std::move(serial);
    u.result = result;
    u.reasonCode = std::move(code);
    u.reason = std::move(reason);
    return u;
}

TEST(ReworkList, EachSerialWhoseLastUnitWasNotDoneWithItsReasonAndSlot) {
    // Of these five, Done and Skipped get no row; Failed, Interrupted and Unknown do, which makes
    // the closing count 3.
    std::vector<UnitRecord> last = {
        Last("SN1", UnitResult::Done),
        Last("SN2", UnitResult::Failed, "no-answer", "the reader did not answer"),
        Last("SN3", UnitResult::Skipped, "already-done"),
        Last("SN\x1B[2J", UnitResult::Interrupted, "no-outcome", "no outcome recorded"),
        Last("SN5", UnitResult::Unknown, "", "result \"lost\" is not one this kardiv-cli writes"),
    };
    // The one slot column takes either field: a slot's name here, the location for the next, and
    // "-" for SN5, which has neither.
    last[1].slot = "A3";
    last[3].location = "1-2.4";
    std::ostringstream out;
    StreamReworkTable(ScanOf(last), out);
    EXPECT_EQ(out.str(),
              "serial     time                      station  slot   result       code        "
              "reason\n"
              "SN2        2026-12-14T14:30:05.123Z  linha-2  A3     failed       no-answer   "
              "the reader did not answer\n"
              "SN<1B>[2J  2026-12-14T14:30:05.123Z  linha-2  1-2.4  interrupted  no-outcome  "
              "no outcome recorded\n"
              "SN5        2026-12-14T14:30:05.123Z  linha-2  -      unknown                  "
              "result \"lost\" is not one this kardiv-cli writes\n"
              "3 serials to rework\n");
    // With only the done unit left, the headings and a count of 0 are still printed.
    std::ostringstream none;
    StreamReworkTable(ScanOf(std::span(last).first(1)), none);
    EXPECT_EQ(none.str(), "serial  time  station  slot  result  code  reason\n"
                          "0 serials to rework\n");
}

} // namespace
} // namespace kardiv
