// The name a station gives each unit when it starts: unique across stations and time, so that a
// unit sent to the shared record twice (from the spool, after a lost answer) is stored once.
#pragma once

#include <string>

namespace kardiv {

// 32 random hex digits in the 8-4-4-4-12 form of a version 4 UUID.
std::string NewUnitId();

// The running station's own name in the record, one per run: two stations on one computer share
// its host name (and, without --station, the name their units show), and a process id is used
// again after a restart. "host:pid:20261214T143005Z:" and 8 random hex digits.
std::string NewStationInstance(const std::string& host);

} // namespace kardiv
