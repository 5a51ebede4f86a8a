#include "batch_page.h"

#include "byte_names.h"
#include "shift_time.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace kardiv {
namespace {

// Fluid on a phone, plain on paper; colours kept when printed so that the bars still show.
constexpr std::string_view Style = R"(
*{box-sizing:border-box}
body{margin:0;font:15px/1.4 "DejaVu Sans",Arial,sans-serif;color:#1b1f24;background:#f4f5f7}
main{max-width:960px;margin:0 auto;padding:12px}
h1{font-size:1.4em;margin:.2em 0}
h2{font-size:1.1em;margin:1.2em 0 .4em}
.lead{color:#4a5260;margin:.2em 0 .8em}
.tally{display:flex;flex-wrap:wrap;gap:8px}
.tally div{flex:1 1 120px;background:#fff;border-radius:6px;padding:8px 10px;
 border-left:6px solid #8a94a6}
.tally b{display:block;font-size:1.6em}
.tally .done{border-color:#2e7d32}.tally .failed{border-color:#c62828}
.tally .interrupted{border-color:#ef6c00}.tally .skipped{border-color:#546e7a}
figure{margin:0;background:#fff;border-radius:6px;padding:8px}
svg{display:block;width:100%;max-width:720px;height:auto;margin:0 auto}
svg text{font:12px "DejaVu Sans",Arial,sans-serif;fill:#1b1f24}
.pace .bar{fill:#1565c0}.reasons .bar{fill:#c62828}
.axis{stroke:#8a94a6;stroke-width:1}
.wide{overflow-x:auto;background:#fff;border-radius:6px}
table{border-collapse:collapse;width:100%}
th,td{padding:4px 8px;text-align:right;border-bottom:1px solid #e3e6ea;white-space:nowrap}
th:first-child,td:first-child{text-align:left;white-space:normal;overflow-wrap:anywhere;
 min-width:7em}
@media (max-width:600px){
 main{padding:8px}
 th,td{padding:3px 3px;font-size:12px}
 th:first-child,td:first-child{min-width:6em}
}
.empty{color:#4a5260;font-style:italic}
@media print{
 body{background:#fff;font-size:11pt}
 main{max-width:none;padding:0}
 figure,.wide,.tally div{border:1px solid #ccc;break-inside:avoid}
 section{break-inside:avoid}
 *{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
)";

constexpr int ChartWidth = 480;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void WriteTallyCards(const UnitTally& t, std::ostream& out) {
    const std::pair<const char*, int> cards[] = {{"done", t.done},
                                                 {"failed", t.failed},
                                                 {"interrupted", t.interrupted},
                                                 {"skipped", t.skipped}};
    out << "<section class=\"tally\">";
    for (const auto& [name, count] : cards) {
        out << "<div class=\"" << name << "\"><b>" << count << "</b>" << name << "</div>";
    }
    out << "</section>\n";
}

// Vertical bars: units per hour in each step of the batch's time.
// A step's start as the chart labels it: in UTC, or in local time for a shift's page.
std::string StepText(std::int64_t ms, StepForm form, bool local) {
    if (!local) {
        return StepLabel(ms, form);
    }
    switch (form) {
    case StepForm::Time:
        return LocalTimeText(ms, "%H:%M");
    case StepForm::DayAndTime:
        return LocalTimeText(ms, "%m-%d %H:%M");
    case StepForm::Full:
        break;
    }
    return LocalTimeText(ms, "%Y-%m-%d %H:%M %Z");
}

void WritePaceChart(const BatchSummary& s, std::ostream& out, bool local) {
    out << "<section><h2>Units per hour</h2><figure>";
    if (s.pace.empty()) {
        out << "<p class=\"empty\">No unit has a readable time.</p></figure></section>\n";
        return;
    }
    const double perHour = 3'600'000.0 / static_cast<double>(s.stepMs);
    int most = 1;
    for (const PaceStep& p : s.pace) {
        most = std::max(most, p.units);
    }
    const double top = most * perHour;
    constexpr int Left = 44, Bottom = 200, Height = 170;
    const int count = static_cast<int>(s.pace.size());
    const double slot = static_cast<double>(ChartWidth - Left - 8) / count;
    const bool withDay = s.pace.back().startMs - s.pace.front().startMs >= 86'400'000 ||
                         StepText(s.pace.front().startMs, StepForm::Full, local).substr(0, 10) !=
                             StepText(s.pace.back().startMs, StepForm::Full, local).substr(0, 10);
    // Labels under only as many bars as leaves them room not to run into each other.
    const int labels = withDay ? 5 : 8;
    const int labelEvery = (count + labels - 1) / labels;
    out << "<svg id=\"pace-chart\" class=\"pace\" viewBox=\"0 0 " << ChartWidth << " 236\" "
        << "role=\"img\" aria-label=\"Units per hour, every " << s.stepMs / 60'000
        << " min\"><line class=\"axis\" x1=\"" << Left << "\" y1=\"" << Bottom << "\" x2=\""
        << ChartWidth - 4 << "\" y2=\"" << Bottom << "\"/>"
        << "<text x=\"" << Left - 4 << "\" y=\"" << Bottom - Height + 4 << "\" text-anchor=\"end\">"
        << Number(top) << "</text><text x=\"" << Left - 4 << "\" y=\"" << Bottom
        << "\" text-anchor=\"end\">0</text>";
    for (int i = 0; i < count; ++i) {
        const PaceStep& p = s.pace[static_cast<std::size_t>(i)];
        const double h = Height * static_cast<double>(p.units) / most;
        const double x = Left + i * slot + slot * 0.1;
        out << "<rect class=\"bar\" x=\"" << Number(x) << "\" y=\"" << Number(Bottom - h)
            << "\" width=\"" << Number(slot * 0.8) << "\" height=\"" << Number(h) << "\"><title>"
            << HtmlText(StepText(p.startMs, StepForm::Full, local)) << ": "
            << Number(p.units * perHour) << " units done per hour</title></rect>";
        if (i % labelEvery == 0) {
            out << "<text x=\"" << Number(x + slot * 0.4) << "\" y=\"" << Bottom + 16
                << "\" text-anchor=\"middle\">"
                << StepText(p.startMs, withDay ? StepForm::DayAndTime : StepForm::Time, local)
                << "</text>";
        }
    }
    const std::string zone =
        local ? "Local time (" + HtmlText(LocalTimeText(s.pace.front().startMs, "%Z")) + ")"
              : std::string("UTC");
    out << "<text x=\"" << ChartWidth / 2 << "\" y=\"232\" text-anchor=\"middle\">" << zone
        << ", every " << s.stepMs / 60'000 << " min</text></svg></figure></section>\n";
}

// A skipped reader was rightly left as it was: only the failed, interrupted and unknown units of
// a reason count as its failures.
int Failures(const UnitTally& t) {
    return t.Total() - t.done - t.skipped;
}

// Horizontal bars: the failures under each reason code.
void WriteReasonChart(const BatchSummary& s, std::ostream& out) {
    out << "<section><h2>Failures by reason</h2><figure>";
    int failing = 0;
    int most = 1;
    if (s.tally.done < s.tally.Total()) {
        s.VisitGroups(UnitGrouping::Reason, [&](const SummaryGroup& g) {
            if (Failures(g.tally) > 0) {
                ++failing;
                most = std::max(most, Failures(g.tally));
            }
        });
    }
    if (failing == 0) {
        out << "<p class=\"empty\">No unit failed.</p></figure></section>\n";
        return;
    }
    constexpr int Row = 26, Left = 170, Right = 30;
    const int height = failing * Row + 8;
    out << "<svg id=\"reason-chart\" class=\"reasons\" viewBox=\"0 0 " << ChartWidth << ' '
        << height << "\" role=\"img\" aria-label=\"Units failed or interrupted by reason code\">";
    int i = 0;
    s.VisitGroups(UnitGrouping::Reason, [&](const SummaryGroup& g) {
        if (Failures(g.tally) == 0) {
            return;
        }
        const int y = i++ * Row + 4;
        const double w = static_cast<double>(ChartWidth - Left - Right) * Failures(g.tally) / most;
        std::string name = DelimiterDisplayText(g.name);
        if (name.size() > 24) {
            name = name.substr(0, 21) + "...";
        }
        out << "<text x=\"" << Left - 6 << "\" y=\"" << y + 16 << "\" text-anchor=\"end\">"
            << HtmlText(name) << "</text><rect class=\"bar\" x=\"" << Left << "\" y=\"" << y
            << "\" width=\"" << Number(w) << "\" height=\"" << Row - 6 << "\"><title>"
            << HtmlText(g.name) << "</title></rect><text x=\"" << Number(Left + w + 4) << "\" y=\""
            << y + 16 << "\">" << Failures(g.tally) << "</text>";
    });
    out << "</svg></figure></section>\n";
}

void WriteGroupTable(std::string_view heading, const BatchSummary& s, UnitGrouping by,
                     std::ostream& out) {
    out << "<section><h2>By " << heading << "</h2><div class=\"wide\"><table><thead><tr><th>"
        << heading
        << "</th><th>units</th><th>done</th><th>failed</th><th>interrupted</th><th>skipped</th>"
           "</tr></thead><tbody>";
    s.VisitGroups(by, [&](const SummaryGroup& g) {
        const UnitTally& t = g.tally;
        out << "<tr><td>" << (g.name.empty() ? "<i>(empty)</i>" : HtmlText(g.name)) << "</td><td>"
            << t.Total() << "</td><td>" << t.done << "</td><td>" << t.failed << "</td><td>"
            << t.interrupted << "</td><td>" << t.skipped << "</td></tr>";
    });
    out << "</tbody></table></div></section>\n";
}

} // namespace

std::string HtmlText(std::string_view text) {
    std::string escaped;
    for (char c : DelimiterDisplayText(text)) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool IsBatchPage(std::string_view start) {
    return start.find(BatchPageMark) != std::string_view::npos;
}

void WriteBatchPage(const BatchSummary& s, std::string_view recordName, std::ostream& out,
                    std::string_view scope, bool localTimes) {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" << BatchPageMark
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'\">"
           "<title>Kardiv batch: "
        << HtmlText(recordName) << "</title><style>" << Style << "</style></head>\n<body><main>"
        << "<h1>Batch report</h1><p class=\"lead\">" << HtmlText(recordName) << "<br>";
    if (!scope.empty()) {
        out << HtmlText(scope) << "<br>";
    }
    out << s.tally.Total() << " units";
    if (!s.first.empty()) {
        out << ", " << HtmlText(s.first) << " to " << HtmlText(s.last) << " (a span of "
            << SpanText(s.spanMs) << "), "
            << (s.unitsPerHour ? Number(*s.unitsPerHour) : std::string("-"))
            << " units done per hour";
    }
    out << "</p>\n";
    WriteTallyCards(s.tally, out);
    WritePaceChart(s, out, localTimes);
    WriteReasonChart(s, out);
    WriteGroupTable("station", s, UnitGrouping::Station, out);
    WriteGroupTable("model", s, UnitGrouping::Model, out);
    WriteGroupTable("script", s, UnitGrouping::Script, out);
    if (s.slots) {
        WriteGroupTable("slot", s, UnitGrouping::Slot, out);
    }
    if (s.lots) {
        WriteGroupTable("lot", s, UnitGrouping::Lot, out);
    }
    if (s.operators) {
        WriteGroupTable("operator", s, UnitGrouping::Operator, out);
    }
    if (s.tally.done < s.tally.Total()) {
        WriteGroupTable("reason code", s, UnitGrouping::Reason, out);
    }
    out << "</main></body></html>\n";
}

} // namespace kardiv
