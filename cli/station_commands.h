// kardiv-cli's provisioning station and its record: provision, report.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kardiv {

// Exit status of the station beyond the reader commands' (reader_commands.h): the record could
// not be opened or written.
inline constexpr int ExitRecordUnusable = 6;
// report --html, --backup: the page or the copy could not be written (what was at the path is
// left as it was).
inline constexpr int ExitPageUnwritten = 7;
// provision: units stay in the station's spool at its end, not yet on the server.
inline constexpr int ExitUnitsSpooled = 8;

// False in a build without the station's database, where provision and report only say so.
bool StationBuilt();

int RunProvisionCommand(std::span<const std::string_view> args, std::ostream& out,
                        std::ostream& err);
int RunReportCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kardiv
