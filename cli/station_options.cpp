#include "station_options.h"

#include "reader_ids.h"
#include "station_place.h"

#include <charconv>
#include <string>

namespace kardiv {
namespace {

std::string_view Value(std::span<const std::string_view> args, std::size_t& i) {
    if (++i >= args.size()) {
        throw BadArgument{std::string(args[i - 1]) + " needs a value"};
    }
    return args[i];
}

} // namespace

StationOptions ParseStationOptions(std::span<const std::string_view> args, bool provision) {
    StationOptions o;
    o.vid = DefaultReaderVid();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--db") {
            o.db = Value(args, i);
            if (o.db->empty()) {
                throw BadArgument{"--db needs a file name"};
            }
        } else if (provision && arg == "--count") {
            const std::string_view text = Value(args, i);
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.count);
            if (ec != std::errc() || end != text.data() + text.size() || o.count < 1) {
                throw BadArgument{"--count takes a number of readers, 1 or more"};
            }
        } else if (provision && arg == "--once-per-serial") {
            o.oncePerSerial = true;
        } else if (provision && arg == "--vid") {
            const auto vid = ParseUsbId(Value(args, i));
            if (!vid) {
                throw BadArgument{"--vid takes one to four hex digits"};
            }
            o.vid = *vid;
        } else if (!provision && (arg == "--csv" || arg == "--json")) {
            o.format = arg == "--csv" ? StationOptions::Format::Csv : StationOptions::Format::Json;
        } else if (provision && o.script.empty() && !arg.starts_with("--")) {
            o.script = arg;
        } else {
            throw BadArgument{"unknown argument " + std::string(arg)};
        }
    }
    if (provision && o.script.empty()) {
        throw BadArgument{"provision needs a .tvk script"};
    }
    if (!o.db) {
        o.db = DefaultRecordPath();
        o.defaultDb = true;
        if (o.db->empty()) {
            throw BadArgument{"no data folder for the record: name it with --db FILE"};
        }
    }
    return o;
}

} // namespace kardiv
