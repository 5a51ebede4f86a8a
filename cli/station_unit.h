// One reader at the provisioning station: programmed from the script, read back, compared, and
// what happened put into a unit of the record.
#pragma once

#include "lock_keys.h"
#include "unit_record.h"

#include <chrono>
#include <functional>
#include <string>

namespace kardiv {

struct T_Attributes;

struct StationSetup {
    std::string script;     // the .tvk file
    std::string scriptName; // as the record names it
    std::string host;
    LockKeys lockKeys;
    // Set with --once-per-serial: whether this serial number was done with this block before.
    std::function<bool(const std::string& serial, const std::string& blockHex)> verifiedBefore;
};

// The unit's time is when it started; the reason holds the window's message when there is one.
UnitRecord ProvisionUnit(const T_Attributes& reader, const StationSetup& setup);

// "2026-12-14T14:30:05.123Z" for the moment given.
std::string UtcTimeText(std::chrono::system_clock::time_point when);

} // namespace kardiv
