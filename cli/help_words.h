// The words of kardiv-cli's help that differ between Linux and Windows: how a port is named,
// what stops a command and how it ends, a USB location's form, where the record lives and which
// records this build has, the sample card, and the diagnosis, which only Linux has.
#pragma once

#include <string_view>

namespace kardiv {

struct PlatformHelp {
    std::string_view readerHeading;
    std::string_view readerStop;   // the reader part's last notes
    std::string_view slotLocation; // a line of provision's description
    std::string_view stationNotes;
    std::string_view sampleCard; // the last lines of preview's description
    std::string_view doctorUsage;
    std::string_view doctorDescription;
    std::string_view doctorNotes;
    bool doctorWorks;
};

const PlatformHelp& ThisPlatformHelp();

} // namespace kardiv
