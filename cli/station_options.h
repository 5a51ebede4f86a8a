// The options of the provisioning station and of its record's report: provision, report.
#pragma once

#include "bad_argument.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

struct StationOptions {
    std::string script;
    std::optional<std::string> db;
    bool defaultDb = false; // the data folder's, made by the station when missing
    int count = 0;          // 0: until Ctrl-C
    bool oncePerSerial = false;
    std::uint16_t vid = 0;
    enum class Format { Table, Csv, Json } format = Format::Table;
    bool summary = false;            // report: the batch counted instead of one line per unit
    std::optional<std::string> html; // report: the summary's page written to this file
};

// provision's options when provision is set, report's otherwise (which may name the record as
// its operand instead of --db). Throws BadArgument; db is set on return (the data folder's
// record when neither names one).
StationOptions ParseStationOptions(std::span<const std::string_view> args, bool provision);

} // namespace kardiv
