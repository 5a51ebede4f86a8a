// Units that a station which is gone left in a spool beside this station's own (the default
// spool's family: station-spool.sqlite, station-spool-2.sqlite, ...) move into this station's
// spool, to be sent on with its own: otherwise they would wait until as many stations ran again.
#pragma once

#include <functional>
#include <string>

namespace kardiv {

// family: the default spool's path; mine: the spool this station holds. A spool another station
// holds is left alone, and so is one that is no record; notice names each spool emptied.
void GatherLeftSpools(const std::string& family, const std::string& mine,
                      const std::function<void(const std::string&)>& notice);

} // namespace kardiv
