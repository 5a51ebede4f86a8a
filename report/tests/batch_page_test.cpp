/*
 * Checks the HTML page of a batch and the whole-file writer. The page tests build units in memory,
 * summarise them, write the page into a string and search it for pieces that must or must not be
 * there, so they pin escaping, the charts, the tables and the time labels but not the full markup.
 * The file test works in a folder of its own under the system's temporary folder and removes it at
 * the end.
 */
#include "batch_page.h"
#include "replaced_file.h"
#include "shift_time.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kardiv {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Goes on one character after each find, so overlapping occurrences count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

std::string Page(const std::vector<UnitRecord>& units, std::string_view name = "loja.sqlite") {
    std::ostringstream out;
    WriteBatchPage(SummariseUnits(units), name, out);
    return out.str();
}

// Units from here share station, model and script; a test that needs others sets them on the
// result.
UnitRecord Unit(std::string time, UnitResult result, std::string code) {
    UnitRecord u;
    u.time = std::move(time);
    u.host = "linha-1";
    u.model = "VRK-652";
    u.script = "loja.tvk";
    u.result = result;
    u.reasonCode = std::move(code);
    return u;
}

TEST(BatchPage, EscapesEveryTextOfTheRecord) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
        {"a&b 'c'", "a&amp;b &#39;c&#39;"},
        {"linha\n2\x1B", "linha&lt;0A&gt;2&lt;1B&gt;"},
        {"não", "não"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlText(c.text), c.shown) << c.text;
    }
    // A hostile row: every column a person reads holds markup.
    UnitRecord hostile =
        Unit("2026-12-14T14:00:00Z", UnitResult::Failed, "</text><script>alert('code')</script>");
    hostile.host = "<iframe src=//x>";
    hostile.model = "<style>body{display:none}</style>";
    hostile.script = "\"><img src=x onerror=alert(1)>.tvk";
    const std::string page =
        Page({hostile, Unit("2026-12-14T14:30:00Z", UnitResult::Done, "")}, "<u>r</u>.sqlite");
    // The escaped text still holds "onerror=alert(1)", followed by "&gt;". Only the raw ">" at the
    // end of the searched piece tells live markup from shown text.
    for (const char* markup : {"<script", "<img", "<iframe", "<u>", "onerror=alert(1)>"}) {
        EXPECT_EQ(page.find(markup), std::string::npos) << markup;
    }
    // The one left is the page's own style element; the model's "<style>" would make it two.
    EXPECT_EQ(Occurrences(page, "<style>"), 1u);
    EXPECT_NE(page.find("&lt;/text&gt;&lt;script&gt;alert(&#39;code&#39;)"), std::string::npos);
    EXPECT_NE(page.find("&lt;iframe src=//x&gt;"), std::string::npos);
    EXPECT_NE(page.find("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.tvk"), std::string::npos);
}

TEST(BatchPage, IsOnePageThatLoadsNothingWithAChartBarPerStepAndReason) {
    UnitRecord atSlot = Unit("2026-12-14T14:00:00Z", UnitResult::Done, "");
    atSlot.slot = "A<1>";
    atSlot.lot = "L&12";
    atSlot.operatorName = "Zé";
    const std::string page = Page({
        atSlot,
        Unit("2026-12-14T14:01:00Z", UnitResult::Failed, "no-answer"),
        Unit("2026-12-14T14:02:00Z", UnitResult::Failed, "mismatch"),
        // Rightly left as it was: counted in its table, never drawn as a failure.
        Unit("2026-12-14T14:03:00Z", UnitResult::Skipped, "verified-before"),
        Unit("2026-12-14T14:05:30Z", UnitResult::Interrupted, ""),
    });
    // The rate in the last piece: the units have no duration, so the span runs from 14:00:00 to
    // 14:05:30, which is 5.5 minutes. One unit done in it gives 60 / 5.5 = 10.9 per hour.
    for (const char* part :
         {"<!DOCTYPE html>", "<meta charset=\"utf-8\">",
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
          "content=\"default-src 'none'; style-src 'unsafe-inline'\"", "@media print",
          "<svg id=\"pace-chart\"", "<svg id=\"reason-chart\"", "<h2>By station</h2>",
          "<h2>By reason code</h2>", "<td>(none)</td>", "<h2>By slot</h2>", "<td>A&lt;1&gt;</td>",
          "<h2>By lot</h2>", "<td>L&amp;12</td>", "<h2>By operator</h2>", "<td>Zé</td>",
          "<td>verified-before</td>",
          "5 units, 2026-12-14T14:00:00Z to "
          "2026-12-14T14:05:30Z (a span of 5 min 30 s), 10.9 units done per hour"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    // Nothing fetched: no script, no link, no source, no URL in the style.
    for (const char* part : {"<script", "<link", "src=", "href=", "url(", "@import", "://"}) {
        // These pieces can be searched for in the whole page only because no unit of this test has
        // them in its texts.
        EXPECT_EQ(page.find(part), std::string::npos) << part;
    }
    // Cuts out the pace chart alone; this relies on its coming before the reason chart.
    const std::string pace =
        page.substr(page.find("pace-chart"), page.find("reason-chart") - page.find("pace-chart"));
    // Only the 14:00 step has a unit done, so steps with none have a bar as well.
    EXPECT_EQ(Occurrences(pace, "class=\"bar\""), 6u); // 14:00 to 14:05, a minute each
    const std::string reasons = page.substr(page.find("reason-chart"));
    // The bars are no-answer, mismatch and the interrupted unit without a code. The text is cut at
    // the end of the chart because the reason table, which does hold verified-before, is elsewhere
    // on the page.
    EXPECT_EQ(Occurrences(reasons.substr(0, reasons.find("</svg>")), "class=\"bar\""), 3u);
    EXPECT_EQ(reasons.substr(0, reasons.find("</svg>")).find("verified-before"), std::string::npos);
}

TEST(BatchPage, AnEmptyRecordSaysSoInPlaceOfItsCharts) {
    const std::string page = Page({});
    EXPECT_NE(page.find("No unit has a readable time."), std::string::npos);
    // With no units there is no slot, lot or operator either, so their tables are left out,
    // heading included.
    EXPECT_EQ(page.find("By slot"), std::string::npos);
    EXPECT_EQ(page.find("By lot"), std::string::npos);
    EXPECT_EQ(page.find("By operator"), std::string::npos);
    EXPECT_NE(page.find("No unit failed."), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("0 units"), std::string::npos);
}

// A shift's page: which units it holds under the record's name, and its chart's steps in the
// local time they were worked in, the zone named; without one the page is as it always was.
TEST(BatchPage, AShiftsPageNamesItsUnitsAndLabelsItsStepsInLocalTime) {
    const std::vector<UnitRecord> units = {
        Unit("2026-12-14T09:00:00.000Z", UnitResult::Done, ""),
        Unit("2026-12-14T09:40:00.000Z", UnitResult::Done, ""),
    };
    std::ostringstream out;
    WriteBatchPage(SummariseUnits(units), "loja.sqlite", out, "units of lot L-12", true);
    const std::string page = out.str();
    EXPECT_NE(page.find("loja.sqlite<br>units of lot L-12<br>2 units"), std::string::npos);
    // 2026-12-14T09:00:00Z, the first unit's start. The expected labels are made from it with
    // LocalTimeText, so the test holds in whatever zone the machine is set to.
    const std::int64_t first = 1797238800000;
    EXPECT_NE(page.find("<title>" + LocalTimeText(first, "%Y-%m-%d %H:%M %Z") + ": "),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(">" + LocalTimeText(first, "%H:%M") + "</text>"), std::string::npos);
    // The units are 40 minutes apart: steps of one minute would be 41, over the limit of about 24,
    // while steps of two make 21.
    EXPECT_NE(page.find(">Local time (" + LocalTimeText(first, "%Z") + "), every 2 min</text>"),
              std::string::npos);
    // Without the last two arguments no line comes between the record's name and the counts, and
    // the steps are labelled in UTC.
    const std::string plain = Page(units);
    EXPECT_NE(plain.find("loja.sqlite<br>2 units"), std::string::npos);
    EXPECT_NE(plain.find("<title>2026-12-14T09:00Z: "), std::string::npos);
    EXPECT_NE(plain.find(">UTC, every 2 min</text>"), std::string::npos);
}

TEST(ReplacedFile, WritesWholeOrLeavesThePathAsItWas) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kardiv-page-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder);
    fs::create_directories(folder / "a-folder");
    const std::string page = (folder / "page.html").string();
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement.
    std::ofstream(page) << "old";
    const auto written = [](std::ostream& out) { out << "new"; };
    std::string error;
    ASSERT_TRUE(WriteFileWhole(page, written, error)) << error;
    std::stringstream read;
    read << std::ifstream(page).rdbuf();
    EXPECT_EQ(read.str(), "new");
    // A folder that is not there, and a folder in the file's place.
    for (const fs::path& path : {folder / "missing" / "page.html", folder / "a-folder"}) {
        // The two paths fail at different steps: in the missing folder the temporary file cannot
        // be opened, while beside a-folder it is written in full and only the rename over a folder
        // fails.
        EXPECT_FALSE(WriteFileWhole(path.string(), written, error)) << path;
        const std::string lead = "cannot write " + path.string() + ": ";
        EXPECT_EQ(error.rfind(lead, 0), 0u) << error;
        // Something must follow the lead: the system's reason.
        EXPECT_GT(error.size(), lead.size()) << error;
    }
    EXPECT_TRUE(fs::is_directory(folder / "a-folder"));
    // A content that fails while it is made (the record gone mid-page) leaves the old file.
    const auto failing = [](std::ostream& out) {
        out << "half";
        throw std::runtime_error("the record went away");
    };
    // The exception reaches the caller unchanged, and "half" went only into the temporary file.
    EXPECT_THROW(WriteFileWhole(page, failing, error), std::runtime_error);
    std::stringstream kept;
    kept << std::ifstream(page).rdbuf();
    EXPECT_EQ(kept.str(), "new");
    // No temporary file is left behind, after a success or a failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

} // namespace
} // namespace kardiv
