// The options of the provisioning station and of its record's report: provision, report.
#pragma once

#include "bad_argument.h"
#include "batch_field.h"
#include "slot_map.h"
#include "unit_counts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

struct StationOptions {
    std::string script;
    std::optional<std::string> db; // a file, or a PostgreSQL server (postgresql://, host=...)
    std::string station;           // the name each unit carries; the host name by default
    std::string spool;             // where units wait while the server does not answer
    std::string lot;               // provision: kept with each unit; empty without --lot
    std::string operatorName;      // provision: who runs the station (--operator)
    bool defaultSpool = false;     // the data folder's: another beside it when a station holds it
    bool defaultDb = false;        // the data folder's, made by the station when missing
    int count = 0;                 // 0: until Ctrl-C
    bool oncePerSerial = false;
    std::uint16_t vid = 0;
    enum class Format { Table, Csv, Json } format = Format::Table;
    bool summary = false;              // report: the batch counted instead of one line per unit
    std::optional<std::string> html;   // report: the summary's page written to this file
    std::optional<std::string> backup; // report: a copy of the record made as a new file
    bool rework = false;               // report: the serials whose last unit was not done
    UnitFilter filter;                 // report: the units taken (--since, --until, --station...)
    SlotMap slots;                     // provision: the sockets' labels (--slots); empty without
};

// provision's options when provision is set, report's otherwise (which may name the record as
// its operand instead of --db). Throws BadArgument; db is set on return (the data folder's
// record when neither names one) and the station's name, and for a server its spool
// (station-spool.sqlite in the data folder when --spool is not given). A slot map that cannot be
// read or has a wrong line is refused with the message naming the file and the line; so is a lot
// or operator that is empty, longer than BatchFieldLength characters or holds a control character.
StationOptions ParseStationOptions(std::span<const std::string_view> args, bool provision);

// "; lot L, operator O" for what the station was given, empty for neither.
std::string BatchNote(const StationOptions& o);

} // namespace kardiv
