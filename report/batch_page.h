// A batch of the station's record as one self-contained web page: the summary's tables and two
// charts drawn as inline SVG (units per hour over the batch's time, units not done by reason).
// It loads nothing: no script, no font, no image from elsewhere, and its content policy says so
// to the browser. Readable on a phone (fluid widths) and when printed.
#pragma once

#include "batch_summary.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace kardiv {

// The text with & < > " ' written as character references, safe in an element or in a quoted
// attribute; control bytes shown by name, as the record's table shows them.
std::string HtmlText(std::string_view text);

// What every page holds near its start: the mark by which a page to be written over is known as
// one of this program's, not a record or any other file that happens to be at the path.
inline constexpr std::string_view BatchPageMark = "<meta name=\"generator\" content=\"kardiv-cli "
                                                  "report\">";
// The first bytes of a file hold the mark.
bool IsBatchPage(std::string_view start);

// The whole page. The charts are svg elements with the ids "pace-chart" and "reason-chart",
// each bar a rect of class "bar". scope: which units the batch holds (FilterText), under the
// record's name when there is one; localTimes: the chart's steps labelled in local time, its
// zone named (a shift's page), else in UTC.
void WriteBatchPage(const BatchSummary& summary, std::string_view recordName, std::ostream& out,
                    std::string_view scope = {}, bool localTimes = false);

} // namespace kardiv
