#include "station_commands.h"

#include "U_Kardiv.h"
#include "console_services.h"
#include "device_report.h"
#include "device_watch.h"
#include "end_request.h"
#include "lock_keys_adapter.h"
#include "reader_commands.h"
#include "reader_ids.h"
#include "station_place.h"
#include "station_record.h"
#include "station_unit.h"
#include "unit_report.h"
#include "watch_start.h"

#include <charconv>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace kardiv {
namespace {

struct BadArgument {
    std::string message;
};

struct StationOptions {
    std::string script;
    std::string db;
    bool defaultDb = false; // the data folder's, made by the station when missing
    int count = 0;          // 0: until Ctrl-C
    bool oncePerSerial = false;
    std::uint16_t vid = DefaultReaderVid();
    enum class Format { Table, Csv, Json } format = Format::Table;
};

std::string_view Value(std::span<const std::string_view> args, std::size_t& i) {
    if (++i >= args.size()) {
        throw BadArgument{std::string(args[i - 1]) + " needs a value"};
    }
    return args[i];
}

StationOptions ParseStationOptions(std::span<const std::string_view> args, bool provision) {
    StationOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--db") {
            o.db = Value(args, i);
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
    if (o.db.empty()) {
        o.db = DefaultRecordPath();
        o.defaultDb = true;
        if (o.db.empty()) {
            throw BadArgument{"no data folder for the record: name it with --db FILE"};
        }
    }
    return o;
}

// The script checked once before any reader is touched, as the window loads it.
bool ScriptLoads(const std::string& script, std::ostream& err) {
    ConsoleServices services(err);
    services.SetPrefix("kardiv-cli provision: " + script + ": ");
    TF_VRN418 window(services);
    window.FormCreate();
    const bool loaded = window.LoadScript(script);
    window.FormDestroy();
    return loaded;
}

// The readers plugged in, in the order they came, each taken once while it stays plugged in.
class ReaderQueue {
public:
    // Every reader is refused, so the watch offers each new one instead of holding the first.
    bool Arrived(const T_Attributes& reader) {
        if (seen_.insert(Key(reader)).second) {
            waiting_.push_back(reader);
        }
        return false;
    }
    void Left(const T_Attributes& reader) {
        seen_.erase(Key(reader));
        std::erase_if(waiting_, [&](const T_Attributes& r) { return Key(r) == Key(reader); });
    }
    std::optional<T_Attributes> Next() {
        if (waiting_.empty()) {
            return std::nullopt;
        }
        T_Attributes next = waiting_.front();
        waiting_.pop_front();
        return next;
    }

private:
    static std::pair<int, std::string> Key(const T_Attributes& r) {
        return {r.Com, r.SerialNumber};
    }

    std::deque<T_Attributes> waiting_;
    std::set<std::pair<int, std::string>> seen_;
};

void PumpDeviceEvents(int timeoutMs) {
    if (Wait_Device_Events(timeoutMs)) {
        do {
            Process_Device_Events();
        } while (Wait_Device_Events(0));
    }
}

std::string UnitLine(const UnitRecord& unit, const UnitTally& tally) {
    std::ostringstream line;
    line << unit.port << ' ' << unit.model << ' ' << unit.firmware << ' ' << unit.serial << ' '
         << UnitResultName(unit.result) << ' ' << DurationText(unit.durationMs);
    if (!unit.reason.empty()) {
        line << ": " << unit.reason;
    }
    line << " | " << tally.Text();
    return line.str();
}

int RunStation(const StationOptions& o, StationRecord& record, std::ostream& out,
               std::ostream& err) {
    std::unique_ptr<LockLights> lights = CreateLockLights();
    if (!lights->HasLockKeys()) {
        err << "kardiv-cli provision: no keyboard display (DISPLAY): readers in keyboard mode "
               "cannot be woken and will fail\n";
    }
    StationSetup setup{o.script, std::filesystem::path(o.script).filename().string(),
                       StationHostName(), LockKeysOf(*lights), nullptr};
    if (o.oncePerSerial) {
        setup.verifiedBefore = [&record](const std::string& serial, const std::string& block) {
            return record.Verified(serial, block);
        };
    }
    // The watch outlives this run and keeps its handlers: they share the queue's life.
    const auto queue = std::make_shared<ReaderQueue>();
    if (!DeviceWatchMade("kardiv-cli provision", err)) {
        return 1;
    }
    DeviceWatch().Monitor().OnError = [&err](const std::string& text) {
        err << "kardiv-cli provision: " << text << std::endl;
    };
    Start_Device_Watch(ReaderWatchConfig(
        o.vid, [queue](const T_Attributes& r) { return queue->Arrived(r); },
        [queue](const T_Attributes& r) {
            queue->Left(r);
            return true;
        }));
    if (DeviceWatch().Monitor().Status != "Active") {
        err << "kardiv-cli provision: the system does not report device arrivals to this "
               "program\n";
        return 1;
    }
    out << "Provisioning with " << setup.scriptName << ", record " << o.db
        << "; plug the readers in one after another, Ctrl-C ends." << std::endl;
    UnitTally tally;
    bool allDone = true;
    while (!EndRequested() && (o.count == 0 || tally.Total() < o.count)) {
        const std::optional<T_Attributes> reader = queue->Next();
        if (!reader) {
            PumpDeviceEvents(250);
            continue;
        }
        const UnitRecord unit = ProvisionUnit(*reader, setup);
        record.Add(unit);
        tally.Count(unit.result);
        allDone =
            allDone && (unit.result == UnitResult::Done || unit.result == UnitResult::Skipped);
        out << UnitLine(unit, tally) << std::endl;
        PumpDeviceEvents(0);
    }
    out << "Station ended: " << tally.Text() << std::endl;
    if (EndRequested()) {
        return EndExitStatus(EndRequestSignal());
    }
    return allDone ? ExitOk : ExitNoReader;
}

} // namespace

int RunProvisionCommand(std::span<const std::string_view> args, std::ostream& out,
                        std::ostream& err) {
    StationOptions options;
    try {
        options = ParseStationOptions(args, true);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli provision: " << bad.message << '\n';
        return ExitBadArguments;
    }
    if (!ScriptLoads(options.script, err)) {
        return ExitBadArguments;
    }
    ClearEndRequest();
    CatchEndSignals();
    int status = ExitOk;
    try {
        // Only the station makes the data folder; a report of a record never written says so.
        if (std::string error; options.defaultDb && !MakeDataFolder(error)) {
            throw StationRecordError(error);
        }
        StationRecord record(options.db, StationRecord::Mode::Create);
        status = RunStation(options, record, out, err);
    } catch (const StationRecordError& e) {
        err << "kardiv-cli provision: " << e.what() << '\n';
        status = ExitRecordUnusable;
    }
    ReleaseEndSignals();
    return status;
}

int RunReportCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    StationOptions options;
    try {
        options = ParseStationOptions(args, false);
        StationRecord record(options.db, StationRecord::Mode::Existing);
        const std::vector<UnitRecord> units = record.Units();
        switch (options.format) {
        case StationOptions::Format::Table:
            WriteUnitTable(units, out);
            break;
        case StationOptions::Format::Csv:
            WriteUnitCsv(units, out);
            break;
        case StationOptions::Format::Json:
            WriteUnitJson(units, out);
            break;
        }
        return ExitOk;
    } catch (const BadArgument& bad) {
        err << "kardiv-cli report: " << bad.message << '\n';
        return ExitBadArguments;
    } catch (const StationRecordError& e) {
        err << "kardiv-cli report: " << e.what() << '\n';
        return ExitRecordUnusable;
    }
}

} // namespace kardiv
