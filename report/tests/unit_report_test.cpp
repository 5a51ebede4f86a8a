/*
 * Checks the three forms a list of units is written in: CSV, JSON and a table for the terminal.
 * Most tests compare the whole output, so a changed column, order or space shows at once. They
 * share one constant set of records and alter copies of it, which leaves each test independent of
 * the others. Much of the input is awkward on purpose: separators, quotes, line breaks, control
 * bytes and text that a spreadsheet would take for a formula.
 */
#include "unit_report.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

// Filled by position, so the order here must follow the record's fields. The rows cover a done
// unit with a warning, a failed one with commas and quotes in its text, and an interrupted one
// with a line break in its reason. Just the second names a station.
const std::vector<UnitRecord> Units = {
    {"2026-12-14T14:30:05.123Z", "bench", "VRK-652", "01.50", "ST01", "COM1", "loja.tvk", "AB01",
     "1D0F", UnitResult::Done, "", 1432, "no track is enabled", "device", "", "", "1-2.3", "A3"},
    {"2026-12-14T14:30:07.000Z", "bench", "VRN-418", "01.30", "S,\"2\"", "COM12", "a,b.tvk", "", "",
     UnitResult::Failed,
     "the reader's firmware refuses the settings: firmware before 1.4 does not take English mode",
     5, "", "socket", "gate-refused", "", "1-2.4", "", "bancada-2"},
    // A row of an older station: a reason without a code.
    {"2026-12-14T14:31:00.000Z", "bench", "VRK-652", "01.50", "ST03", "COM2", "loja.tvk", "AB01",
     "1D0F", UnitResult::Interrupted, "linha 1\nlinha 2", 61000, "", "", ""},
};

// The units as a station given --lot and --operator writes them; the older row has neither.
std::vector<UnitRecord> WithBatch() {
    std::vector<UnitRecord> units = Units;
    units[0].lot = "L-12";
    units[0].operatorName = "Ana";
    // The comma makes the lot a cell that CSV has to quote; this unit keeps an empty operator.
    units[1].lot = "L,7";
    return units;
}

TEST(UnitReportTest, CsvHasEveryColumnAndQuotesWhereNeeded) {
    std::ostringstream out;
    WriteUnitCsv(WithBatch(), out);
    // The output opens with the UTF-8 byte order mark, by which spreadsheets know the encoding.
    // Firmware 01.50 is written as the formula ="01.50", with its quotes doubled for CSV, because
    // a plain cell would be read as the number 1.5. The line break in the last reason stays inside
    // its quoted cell, so that row covers two lines.
    EXPECT_EQ(out.str(),
              "\xEF\xBB\xBFtime,host,model,firmware,serial,port,script,block_hex,block_crc,result,"
              "reason,duration_ms,warning,serial_source,reason_code,location,slot,station,lot,"
              "operator\n"
              "2026-12-14T14:30:05.123Z,bench,VRK-652,\"=\"\"01.50\"\"\",ST01,COM1,loja.tvk,AB01,"
              "1D0F,done,,1432,no track is enabled,device,,1-2.3,A3,,L-12,Ana\n"
              "2026-12-14T14:30:07.000Z,bench,VRN-418,\"=\"\"01.30\"\"\",\"S,\"\"2\"\"\",COM12,"
              "\"a,b.tvk\",,,failed,the reader's firmware refuses the settings: firmware before "
              "1.4 does not take English mode,5,,"
              "socket,gate-refused,1-2.4,,bancada-2,\"L,7\",\n"
              "2026-12-14T14:31:00.000Z,bench,VRK-652,\"=\"\"01.50\"\"\",ST03,COM2,loja.tvk,AB01,"
              "1D0F,interrupted,\"linha 1\nlinha 2\",61000,,,,,,,,\n");
}

TEST(UnitReportTest, CsvCellsStayTextInASpreadsheet) {
    // Two treatments are told apart here. Text that starts like a formula gets an apostrophe in
    // front, while a serial that looks like a number or a sum (0042, 1E5, -2+3) is wrapped as
    // ="..." so that its characters survive. CSV quoting comes on top where the cell holds a
    // quote, comma or carriage return; a tab alone needs none.
    struct Case {
        const char* serial;
        const char* cell; // as the CSV holds it
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"ok\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"ok\"\")\""},
        {"+1+CMD|' /C calc'!A0", "'+1+CMD|' /C calc'!A0"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"-2+3", "\"=\"\"-2+3\"\"\""},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "\"'\rCR\""},
        {"0042", "\"=\"\"0042\"\"\""},
        {"1E5", "\"=\"\"1E5\"\"\""},
        {"SN-0042", "SN-0042"},
    };
    for (const Case& c : cases) {
        UnitRecord unit = Units[0];
        unit.serial = c.serial;
        unit.script = "-2+3.tvk";
        unit.blockCrc = "0209";
        std::ostringstream out;
        WriteUnitCsv(std::span(&unit, 1), out);
        // The headings hold no line break of their own, so the row starts after the first one.
        const std::string row = out.str().substr(out.str().find('\n') + 1);
        // The firmware before and the port after are part of the search, so the serial's cell must
        // match from end to end.
        EXPECT_NE(row.find(",\"=\"\"01.50\"\"\"," + std::string(c.cell) + ",COM1,"),
                  std::string::npos)
            << c.serial << ": " << row;
        EXPECT_NE(row.find(",AB01,\"=\"\"0209\"\"\",done,"), std::string::npos) << row;
        // A script's name is free text: only its formula's first character is made inert.
        EXPECT_NE(row.find(",'-2+3.tvk,"), std::string::npos) << row;
    }
}

TEST(UnitReportTest, CsvKeepsEveryColumnOfARowWithEmptyLeadingFields) {
    // Nine empty cells come before the result, and each must still write its comma, or the later
    // values would move under the wrong headings. The 0 and "device" in the expected row are the
    // record's defaults.
    UnitRecord unit;
    unit.result = UnitResult::Unknown;
    unit.station = "=1+1";
    unit.operatorName = "@Ana";
    std::ostringstream out;
    WriteUnitCsv(std::span(&unit, 1), out);
    const std::string row = out.str().substr(out.str().find('\n') + 1);
    EXPECT_EQ(row, ",,,,,,,,,unknown,,0,,device,,,,'=1+1,,'@Ana\n");
}

TEST(UnitReportTest, CsvTimeCellStaysText) {
    for (const char* time : {"=HYPERLINK(\"http://x\")", "+1", "@A1", "-1"}) {
        UnitRecord unit = Units[0];
        unit.time = time;
        std::ostringstream out;
        WriteUnitCsv(std::span(&unit, 1), out);
        const std::string row = out.str().substr(out.str().find('\n') + 1);
        // The second form is for the HYPERLINK text, whose own quotes cause the whole cell to be
        // quoted; the apostrophe then follows the opening quote. Even "-1" gets the apostrophe
        // here, not the ="..." form that such a serial has.
        EXPECT_TRUE(row.starts_with(std::string("'") + time[0]) ||
                    row.starts_with(std::string("\"'") + time[0]))
            << row;
    }
}

TEST(UnitReportTest, JsonIsOneEscapedObjectPerUnit) {
    std::ostringstream out;
    const std::vector<UnitRecord> units = WithBatch();
    // Takes the second and third units, the ones with quotes and a line break to escape. Each
    // object ends with a line break while the one in the reason becomes \n, so a reader can take
    // the output line by line.
    WriteUnitJson(std::span(units).subspan(1, 2), out);
    EXPECT_EQ(out.str(),
              "{\"time\":\"2026-12-14T14:30:07.000Z\",\"host\":\"bench\",\"model\":\"VRN-418\","
              "\"firmware\":\"01.30\",\"serialNumber\":\"S,\\\"2\\\"\",\"port\":\"COM12\","
              "\"script\":\"a,b.tvk\",\"block\":\"\",\"blockCrc\":\"\",\"result\":\"failed\","
              "\"reason\":\"the reader's firmware refuses the settings: firmware before 1.4 does "
              "not take English mode\","
              "\"reasonCode\":\"gate-refused\",\"durationMs\":5,\"warning\":\"\",\"serialSource\":"
              "\"socket\",\"location\":\"1-2.4\",\"slot\":\"\",\"station\":\"bancada-2\","
              "\"lot\":\"L,7\",\"operator\":\"\"}\n"
              "{\"time\":\"2026-12-14T14:31:00.000Z\",\"host\":\"bench\",\"model\":\"VRK-652\","
              "\"firmware\":\"01.50\",\"serialNumber\":\"ST03\",\"port\":\"COM2\","
              "\"script\":\"loja.tvk\",\"block\":\"AB01\",\"blockCrc\":\"1D0F\","
              "\"result\":\"interrupted\",\"reason\":\"linha 1\\nlinha 2\",\"reasonCode\":\"\","
              "\"durationMs\":61000,"
              "\"warning\":\"\",\"serialSource\":\"\",\"location\":\"\",\"slot\":\"\","
              "\"station\":\"\",\"lot\":\"\",\"operator\":\"\"}\n");
}

TEST(UnitReportTest, TableLinesUpTheColumnsAndEndsWithTheTally) {
    // One station (the host, as older records have it, and the same name given): no column.
    std::vector<UnitRecord> units(Units.begin(), Units.begin() + 2);
    // The first unit has no station and counts under its host, "bench", so both now have the same
    // one.
    units[1].station = "bench";
    std::ostringstream out;
    WriteUnitTable(units, out);
    // The slot column shows A3 for the first unit although it has a location too; the second has
    // no slot and falls back to its location. Durations are rounded to hundredths of a second:
    // 1432 ms gives 1.43 s and 5 ms gives 0.01 s. A warning goes in the reason column, marked as
    // such.
    EXPECT_EQ(
        out.str(),
        "slot   time                      port   model    firmware  serial  result  duration  "
        "code          reason\n"
        "A3     2026-12-14T14:30:05.123Z  COM1   VRK-652  01.50     ST01    done    1.43 s    "
        "              warning: no track is enabled\n"
        "1-2.4  2026-12-14T14:30:07.000Z  COM12  VRN-418  01.30     S,\"2\"   failed  0.01 s    "
        "gate-refused  the reader's firmware refuses the settings: firmware before 1.4 does "
        "not take English mode\n"
        "2 units: 1 done, 1 failed, 0 interrupted, 0 skipped\n");
}

TEST(UnitReportTest, TableOfSeveralStationsLeadsWithEachUnitsStation) {
    std::vector<UnitRecord> units = Units;
    // An escape sequence that would clear a terminal's screen; it must appear as <1B>[2J, and the
    // column is padded to that longer form.
    units[2].station = "\x1B[2J";
    std::ostringstream out;
    WriteUnitTable(units, out);
    // The last unit has neither slot nor location, so it shows "-", whereas a missing code is left
    // blank.
    EXPECT_EQ(out.str(),
              "station    slot   time                      port   model    firmware  serial  "
              "result       duration  code          reason\n"
              "bench      A3     2026-12-14T14:30:05.123Z  COM1   VRK-652  01.50     ST01    "
              "done         1.43 s                  warning: no track is enabled\n"
              "bancada-2  1-2.4  2026-12-14T14:30:07.000Z  COM12  VRN-418  01.30     S,\"2\"   "
              "failed       0.01 s    gate-refused  the reader's firmware refuses the settings: "
              "firmware before 1.4 does not take English mode\n"
              "<1B>[2J    -      2026-12-14T14:31:00.000Z  COM2   VRK-652  01.50     ST03    "
              "interrupted  61.00 s                 linha 1<0A>linha 2\n"
              "3 units: 1 done, 1 failed, 1 interrupted, 0 skipped\n");
}

TEST(UnitReportTest, TableShowsLotAndOperatorWhereAUnitHasThem) {
    std::vector<UnitRecord> units = WithBatch();
    // Shown as Zé<1B>[2J this is 9 characters but 10 bytes, and the widest operator. It also gives
    // the third unit an operator without a lot, so each of the two columns has a "-" somewhere.
    units[2].operatorName = "Zé\x1B[2J";
    std::ostringstream several;
    WriteUnitTable(units, several);
    // Columns as wide as their characters, not their bytes ("Zé").
    EXPECT_EQ(
        several.str(),
        "station    lot   operator   slot   time                      port   model    "
        "firmware  serial  result       duration  code          reason\n"
        "bench      L-12  Ana        A3     2026-12-14T14:30:05.123Z  COM1   VRK-652  01.50     "
        "ST01    done         1.43 s                  warning: no track is enabled\n"
        "bancada-2  L,7   -          1-2.4  2026-12-14T14:30:07.000Z  COM12  VRN-418  01.30     "
        "S,\"2\"   failed       0.01 s    gate-refused  the reader's firmware refuses the "
        "settings: firmware before 1.4 does not take English mode\n"
        "bench      -     Zé<1B>[2J  -      2026-12-14T14:31:00.000Z  COM2   VRK-652  01.50     "
        "ST03    interrupted  61.00 s                 linha 1<0A>linha 2\n"
        "3 units: 1 done, 1 failed, 1 interrupted, 0 skipped\n");
    // Only a lot: no operator column.
    units.resize(2);
    // The first unit held the only operator left after the resize, so clearing it removes the
    // whole column.
    units[0].operatorName.clear();
    // Back to a single station, so that column goes as well.
    units[1].station = "bench";
    std::ostringstream one;
    WriteUnitTable(units, one);
    EXPECT_EQ(one.str(),
              "lot   slot   time                      port   model    firmware  serial  result  "
              "duration  code          reason\n"
              "L-12  A3     2026-12-14T14:30:05.123Z  COM1   VRK-652  01.50     ST01    done    "
              "1.43 s                  warning: no track is enabled\n"
              "L,7   1-2.4  2026-12-14T14:30:07.000Z  COM12  VRN-418  01.30     S,\"2\"   failed  "
              "0.01 s    gate-refused  the reader's firmware refuses the settings: firmware before "
              "1.4 does not take English mode\n"
              "2 units: 1 done, 1 failed, 0 interrupted, 0 skipped\n");
}

TEST(UnitReportTest, TableNamesControlBytesSoEachUnitIsOneLine) {
    UnitRecord unit = Units[2];
    // Printed raw, the part after the line break would pass for the row of another, done unit.
    unit.serial = "\x1B[31mX\n2026-12-14T14:31:00.000Z  COM2  VRK-652  01.50  FAKE  done";
    unit.result = UnitResult::Unknown;
    std::ostringstream out;
    WriteUnitTable(std::span(&unit, 1), out);
    const std::string text = out.str();
    // Three line breaks are the headings, the one unit and the tally; a fourth would mean that the
    // serial or the reason had split its row.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
    EXPECT_NE(text.find("<1B>[31mX<0A>2026"), std::string::npos) << text;
    EXPECT_NE(text.find("linha 1<0A>linha 2"), std::string::npos) << text;
    // The one-character forms of CSI, OSC, ST and NEL, as UTF-8: terminals act on them too.
    unit.model = "\u009B2J\u009D0;x\u009C\u0085";
    std::ostringstream c1;
    WriteUnitTable(std::span(&unit, 1), c1);
    EXPECT_NE(c1.str().find("<9B>2J<9D>0;x<9C><85>"), std::string::npos) << c1.str();
    // In UTF-8 these characters are two bytes, C2 and then the code, as in C2 9B. The table names
    // the code alone, so no stray C2 may remain.
    EXPECT_EQ(c1.str().find("\xC2"), std::string::npos) << c1.str();
    // An unknown result has its own count at the end of the tally, which the other tables leave
    // out when there is none. Without it the four counts would not add up to the number of units.
    EXPECT_NE(text.find("1 units: 0 done, 0 failed, 0 interrupted, 0 skipped, 1 unknown"),
              std::string::npos)
        << text;
}

TEST(UnitReportTest, EmptyRecordPrintsHeadingsAndANoughtTally) {
    // With no units the table still has headings, each column as narrow as its own title, and a
    // tally of zeros. CSV keeps its line of headings, while JSON, which has none, writes nothing
    // at all.
    std::ostringstream table, csv, json;
    WriteUnitTable({}, table);
    WriteUnitCsv({}, csv);
    WriteUnitJson({}, json);
    EXPECT_EQ(table.str(),
              "slot  time  port  model  firmware  serial  result  duration  code  reason\n"
              "0 units: 0 done, 0 failed, 0 interrupted, 0 skipped\n");
    const std::string csvText = csv.str();
    EXPECT_EQ(std::count(csvText.begin(), csvText.end(), '\n'), 1);
    EXPECT_EQ(json.str(), "");
}

} // namespace
} // namespace kardiv
