/*
 * Pins the text that unit records are written as: CSV, one JSON object per line, and an aligned
 * table with a tally. The tests share one set of three records and compare the whole output with a
 * literal, so a change to a column, a space or an escape shows up here. A last test covers the
 * three writers with no units at all.
 */
#include "unit_report.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

// The values are given by position, so a member added to UnitRecord before the duration would
// shift them; members after it keep their defaults. The rows differ on purpose: a plain one
// without a reason, one with a comma, quotes, non-ASCII text and no block, and one whose reason
// spans two lines.
const std::vector<UnitRecord> Units = {
    {"2026-12-14T14:30:05.123Z", "bench", "VRK-652", "01.50", "ST01", "COM1", "loja.tvk", "AB01",
     "1D0F", UnitResult::Done, "", 1432},
    {"2026-12-14T14:30:07.000Z", "bench", "VRN-418", "01.30", "S,\"2\"", "COM12", "a,b.tvk", "", "",
     UnitResult::Failed, "VRN418 com Firmware Versão<1.4 não aceita modo inglês", 5},
    {"2026-12-14T14:31:00.000Z", "bench", "VRK-652", "01.50", "ST03", "COM2", "loja.tvk", "AB01",
     "1D0F", UnitResult::Interrupted, "linha 1\nlinha 2", 61000},
};

TEST(UnitReportTest, CsvHasEveryColumnAndQuotesWhereNeeded) {
    std::ostringstream out;
    WriteUnitCsv(Units, out);
    // A quote inside a field is doubled and the field wrapped, so S,"2" is expected as "S,""2""".
    // The line break in the last reason stays as it is inside its quotes, so that one unit takes
    // two lines of text.
    EXPECT_EQ(out.str(),
              "time,host,model,firmware,serial,port,script,block_hex,block_crc,result,reason,"
              "duration_ms\n"
              "2026-12-14T14:30:05.123Z,bench,VRK-652,01.50,ST01,COM1,loja.tvk,AB01,1D0F,done,,"
              "1432\n"
              "2026-12-14T14:30:07.000Z,bench,VRN-418,01.30,\"S,\"\"2\"\"\",COM12,\"a,b.tvk\",,,"
              "failed,VRN418 com Firmware Versão<1.4 não aceita modo inglês,5\n"
              "2026-12-14T14:31:00.000Z,bench,VRK-652,01.50,ST03,COM2,loja.tvk,AB01,1D0F,"
              "interrupted,\"linha 1\nlinha 2\",61000\n");
}

TEST(UnitReportTest, JsonIsOneEscapedObjectPerUnit) {
    std::ostringstream out;
    // Takes the second and third units, the ones with quotes and a line break to escape.
    WriteUnitJson(std::span(Units).subspan(1, 2), out);
    EXPECT_EQ(
        out.str(),
        "{\"time\":\"2026-12-14T14:30:07.000Z\",\"host\":\"bench\",\"model\":\"VRN-418\","
        "\"firmware\":\"01.30\",\"serialNumber\":\"S,\\\"2\\\"\",\"port\":\"COM12\","
        "\"script\":\"a,b.tvk\",\"block\":\"\",\"blockCrc\":\"\",\"result\":\"failed\","
        "\"reason\":\"VRN418 com Firmware Versão<1.4 não aceita modo inglês\","
        "\"durationMs\":5}\n"
        "{\"time\":\"2026-12-14T14:31:00.000Z\",\"host\":\"bench\",\"model\":\"VRK-652\","
        "\"firmware\":\"01.50\",\"serialNumber\":\"ST03\",\"port\":\"COM2\","
        "\"script\":\"loja.tvk\",\"block\":\"AB01\",\"blockCrc\":\"1D0F\","
        "\"result\":\"interrupted\",\"reason\":\"linha 1\\nlinha 2\",\"durationMs\":61000}\n");
}

TEST(UnitReportTest, TableLinesUpTheColumnsAndEndsWithTheTally) {
    std::ostringstream out;
    WriteUnitTable(std::span(Units).first(2), out);
    // The time cells are 24 characters wide, so the port column starts at 26, two spaces further.
    // 1432 ms is shown as 1.43 s, and 5 ms rounds up to 0.01 s. The first unit has no reason, and
    // its line must end without trailing spaces.
    EXPECT_EQ(out.str(),
              "time                      port   model    firmware  serial  result  duration  "
              "reason\n"
              "2026-12-14T14:30:05.123Z  COM1   VRK-652  01.50     ST01    done    1.43 s\n"
              "2026-12-14T14:30:07.000Z  COM12  VRN-418  01.30     S,\"2\"   failed  0.01 s    "
              "VRN418 com Firmware Versão<1.4 não aceita modo inglês\n"
              "2 units: 1 done, 1 failed, 0 interrupted, 0 skipped\n");
}

TEST(UnitReportTest, EmptyRecordPrintsHeadingsAndANoughtTally) {
    std::ostringstream table, csv, json;
    WriteUnitTable({}, table);
    WriteUnitCsv({}, csv);
    WriteUnitJson({}, json);
    EXPECT_EQ(table.str(), "time  port  model  firmware  serial  result  duration  reason\n"
                           "0 units: 0 done, 0 failed, 0 interrupted, 0 skipped\n");
    const std::string csvText = csv.str();
    // One line break means the heading row alone, whatever its columns are.
    EXPECT_EQ(std::count(csvText.begin(), csvText.end(), '\n'), 1);
    // Nothing at all is expected, not even brackets, as the units are separate objects and not an
    // array.
    EXPECT_EQ(json.str(), "");
}

} // namespace
} // namespace kardiv
