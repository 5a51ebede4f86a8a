#include "station_options.h"

#include "batch_field.h"
#include "command_table.h"
#include "reader_ids.h"
#include "record_target.h"
#include "shift_time.h"
#include "station_place.h"

#include <charconv>
#include <string>
#include <utility>

namespace kardiv {
namespace {

std::string BatchField(std::string_view name, std::string_view value) {
    switch (BatchFieldFaultOf(value)) {
    case BatchFieldFault::Empty:
        throw BadArgument{std::string(name) + " needs a text"};
    case BatchFieldFault::Control:
        throw BadArgument{std::string(name) +
                          " takes no control characters (tab, line break, escape)"};
    case BatchFieldFault::TooLong:
        throw BadArgument{std::string(name) + " takes at most " + std::to_string(BatchFieldLength) +
                          " characters"};
    case BatchFieldFault::None:
        break;
    }
    return std::string(value);
}

} // namespace

std::string BatchNote(const StationOptions& o) {
    std::string note;
    if (!o.lot.empty()) {
        note = "lot " + o.lot;
    }
    if (!o.operatorName.empty()) {
        note += (note.empty() ? "" : ", ") + std::string("operator ") + o.operatorName;
    }
    return note.empty() ? note : "; " + note;
}

StationOptions ParseStationOptions(std::span<const std::string_view> args, bool provision) {
    StationOptions o;
    o.vid = DefaultReaderVid();
    std::string slots; // the slot map's file, read once the command line is known good
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        const std::string_view name = entry.name;
        if (name == "--db") {
            o.db = value;
            if (o.db->empty()) {
                throw BadArgument{"--db needs a file name"};
            }
        } else if (name == "--slots") {
            slots = value;
            if (value.empty()) {
                throw BadArgument{"--slots needs a file name"};
            }
        } else if (name == "--station" || name == "--spool") {
            (name == "--station" ? o.station : o.spool) = value;
            if (value.empty()) {
                throw BadArgument{std::string(name) + " needs a " +
                                  (name == "--station" ? "name" : "file name")};
            }
            if (!provision && name == "--station") {
                o.filter.station = value;
            }
        } else if (name == "--script") {
            if (value.empty()) {
                throw BadArgument{"--script needs a script's file name as the record has it"};
            }
            o.filter.script = value;
        } else if (name == "--since" || name == "--until") {
            const auto ms =
                ParseShiftTime(value, name == "--since" ? DayBound::Start : DayBound::End);
            if (!ms) {
                throw BadArgument{std::string(name) + " takes " + std::string(ShiftTimeForms) +
                                  ", not \"" + std::string(value) + "\""};
            }
            (name == "--since" ? o.filter.sinceMs : o.filter.untilMs) = ms;
        } else if (name == "--rework") {
            o.rework = true;
        } else if (name == "--lot" && !provision) {
            o.filter.lot = BatchField(name, value);
        } else if (name == "--lot" || name == "--operator") {
            (name == "--lot" ? o.lot : o.operatorName) = BatchField(name, value);
        } else if (name == "--count") {
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), o.count);
            if (ec != std::errc() || end != value.data() + value.size() || o.count < 1) {
                throw BadArgument{"--count takes a number of readers, 1 or more"};
            }
        } else if (name == "--once-per-serial") {
            o.oncePerSerial = true;
        } else if (name == "--vid") {
            const auto vid = ParseUsbId(value);
            if (!vid) {
                throw BadArgument{"--vid takes one to four hex digits"};
            }
            o.vid = *vid;
        } else if (name == "--summary") {
            o.summary = true;
        } else if (name == "--html" || name == "--backup") {
            (name == "--html" ? o.html : o.backup) = value;
            if (value.empty()) {
                throw BadArgument{std::string(name) + " needs a file name"};
            }
        } else if (name == "--csv" || name == "--json") {
            o.format = name == "--csv" ? StationOptions::Format::Csv : StationOptions::Format::Json;
        }
    };
    std::optional<std::string> record; // report's operand
    const auto operand = [&](std::string_view arg) {
        if (provision ? !o.script.empty() : record.has_value()) {
            RefuseOperand(arg);
        }
        (provision ? o.script : record.emplace()) = arg;
    };
    ReadOptions(args, CliOptionsOf(provision ? "provision" : "report"), option, operand);
    if (record) {
        if (o.db) {
            throw BadArgument{"name the record once: --db FILE or RECORD"};
        }
        if (record->empty()) {
            throw BadArgument{"the record needs a file name"};
        }
        o.db = record;
    }
    if ((o.summary || o.html) && o.format == StationOptions::Format::Csv) {
        throw BadArgument{"--csv is one line per unit: not with --summary or --html"};
    }
    if (o.html && o.format == StationOptions::Format::Json) {
        throw BadArgument{"--html writes a page: not with --json"};
    }
    if (o.backup && (o.summary || o.html || o.format != StationOptions::Format::Table)) {
        throw BadArgument{
            "--backup copies the record: not with --csv, --json, --summary or --html"};
    }
    const UnitFilter& f = o.filter;
    if (o.backup && (f.sinceMs || f.untilMs || f.station || f.script || f.lot || o.rework)) {
        throw BadArgument{"--backup copies the whole record: not with --since, --until, "
                          "--station, --script, --lot or --rework"};
    }
    if (o.rework && (o.summary || o.html)) {
        throw BadArgument{"--rework lists serials: not with --summary or --html"};
    }
    if (f.sinceMs && f.untilMs && *f.sinceMs >= *f.untilMs) {
        throw BadArgument{"--since must be before --until"};
    }
    if (provision && o.script.empty()) {
        throw BadArgument{"provision needs a .tvk script"};
    }
    if (o.db && IsServerTarget(*o.db)) {
        if (std::string fault = ServerTargetFault(*o.db); !fault.empty()) {
            throw BadArgument{std::move(fault)};
        }
        if (provision && o.spool.empty()) {
            const std::string folder = StationDataFolder();
            if (folder.empty()) {
                throw BadArgument{"no data folder for the spool: name it with --spool FILE"};
            }
            o.spool = folder + "/station-spool.sqlite";
            o.defaultSpool = true;
            o.defaultDb = true;
        }
    }
    // Either record names each unit's station alike, so that one kept in a file and one on a
    // server count the same stations.
    if (o.station.empty()) {
        o.station = StationHostName();
    }
    if (!o.spool.empty() && !(o.db && IsServerTarget(*o.db))) {
        throw BadArgument{"--spool keeps units for a PostgreSQL record: --db names none"};
    }
    if (!o.db) {
        o.db = DefaultRecordPath();
        o.defaultDb = true;
        if (o.db->empty()) {
            throw BadArgument{"no data folder for the record: name it with --db FILE"};
        }
    }
    if (!slots.empty()) {
        try {
            o.slots = SlotMap::Load(slots);
        } catch (const SlotMapError& e) {
            throw BadArgument{e.what()};
        }
    }
    return o;
}

} // namespace kardiv
