// The name a station gives each unit when it starts: unique across stations and time, so that a
// unit sent to the shared record twice (from the spool, after a lost answer) is stored once.
#pragma once

#include <string>

namespace kardiv {

// 32 random hex digits in the 8-4-4-4-12 form of a version 4 UUID.
std::string NewUnitId();

} // namespace kardiv
