#include "station_commands.h"

#include "batch_page.h"
#include "batch_summary.h"
#include "device_report.h"
#include "device_watch.h"
#include "end_request.h"
#include "lock_keys_adapter.h"
#include "reader_commands.h"
#include "reader_form.h"
#include "reader_ids.h"
#include "reader_outcome.h"
#include "record_open.h"
#include "record_target.h"
#include "replaced_file.h"
#include "rework_list.h"
#include "script_file.h"
#include "script_program.h"
#include "shared_knock.h"
#include "shift_time.h"
#include "spool_errors.h"
#include "station_engine.h"
#include "station_options.h"
#include "station_place.h"
#include "station_record.h"
#include "terminal.h"
#include "terminal_station.h"
#include "terminal_text.h"
#include "unit_report.h"
#include "watch_start.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kardiv {
namespace {

// The script read once, before any reader is touched, and checked as the window loads it: every
// unit is programmed from these lines, whatever becomes of the file while the station runs.
std::optional<ScriptLines> ReadStationScript(const std::string& script, std::ostream& err) {
    ScriptFileRead read = ReadScriptFile(script);
    ReaderForm form(0, 0);
    if (read.lines && form.LoadScript(*read.lines)) {
        return std::move(read.lines);
    }
    const std::string why = read.lines ? JoinedMessages(form.TakeMessages())
                                       : NoticeText(read.error, Language::English);
    err << "kardiv-cli provision: " << script << ": "
        << ReaderResult{ReaderOutcome::ScriptRefused, ": " + why}.Message() << '\n';
    return std::nullopt;
}

// The device watch's news of readers, pumped on the station's loop.
class WatchedArrivals : public ReaderArrivals {
public:
    void Wait(std::chrono::milliseconds limit) override {
        if (Wait_Device_Events(static_cast<int>(limit.count()))) {
            do {
                Process_Device_Events();
            } while (Wait_Device_Events(0));
        }
    }
    std::vector<T_Attributes> Listed() override { return DeviceWatch().Attributes_List(); }
};

int StationStatus(const StationEnd& end) {
    if (end.stopped) {
        return ExitRecordUnusable;
    }
    if (end.tally.spooled > 0) {
        return ExitUnitsSpooled;
    }
    if (EndRequested()) {
        return EndExitStatus(EndRequestSignal());
    }
    return end.allDone ? ExitOk : ExitNoReader;
}

StationRun RunOf(const StationOptions& o, const UnitProgram& program, SharedKnock& knock) {
    StationRun run;
    run.setup.program = &program;
    run.setup.scriptName = std::filesystem::path(o.script).filename().string();
    run.setup.host = StationHostName();
    run.setup.station = o.station;
    run.setup.slots = o.slots;
    run.setup.lot = o.lot;
    run.setup.operatorName = o.operatorName;
    run.setup.knock = &knock;
    run.count = o.count;
    run.oncePerSerial = o.oncePerSerial;
    return run;
}

// Every reader of the hub at once, each on a thread of its own; the lock-light knock is shared.
int ProvisionWith(const StationOptions& o, const ScriptLines& script, UnitStore& record,
                  std::ostream& out, std::ostream& err) {
    std::unique_ptr<LockLights> lights = CreateLockLights();
    if (!lights->HasLockKeys()) {
        err << "kardiv-cli provision: no keyboard display (DISPLAY): readers in keyboard mode "
               "cannot be woken and will fail\n";
    }
    SharedKnock knock(LockKeysOf(*lights));
    const ScriptProgram program(script);
    StationRun run = RunOf(o, program, knock);
    if (!DeviceWatchMade("kardiv-cli provision", err)) {
        return 1;
    }
    DeviceWatch().Monitor().OnError = [&err](const std::string& text) {
        err << "kardiv-cli provision: " << text << std::endl;
    };
    Start_Device_Watch(ReaderWatchConfig(o.vid, nullptr, nullptr));
    if (DeviceWatch().Monitor().Status != "Active") {
        err << "kardiv-cli provision: the system does not report device arrivals to this "
               "program\n";
        return 1;
    }
    TerminalStation terminal(out, err, &out == &std::cout && StandardOutputIsTerminal(),
                             run.setup.scriptName, BatchNote(o));
    WatchedArrivals arrivals;
    return StationStatus(RunStation(std::move(run), record, arrivals, terminal));
}

// Whether the page may go to the path: nothing is there, or a folder (which the write then
// fails on), or a page this program wrote. A record, a device, a FIFO, a link or any other file
// is kept: the rename that puts the page in place would replace it whole.
bool PagePathFree(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return true;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::string start(1024, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return IsBatchPage(start);
}

// A shift is told in the local time it was worked in: its report for people shows its times so.
bool LocalTimes(const StationOptions& options) {
    return options.filter.sinceMs || options.filter.untilMs;
}

BatchSummary InLocalTimes(BatchSummary summary) {
    summary.first = LocalRecordTime(summary.first);
    summary.last = LocalRecordTime(summary.last);
    return summary;
}

// Which units a report for people holds, when its options do not take them all.
void WriteScope(const StationOptions& options, std::ostream& out) {
    if (const std::string scope = FilterText(options.filter); !scope.empty()) {
        out << TerminalText(scope) << '\n';
    }
}

// The page written whole; --summary beside --html prints the summary too.
int WriteReportPage(const BatchSummary& summary, const StationOptions& options, std::ostream& out,
                    std::ostream& err) {
    if (!PagePathFree(*options.html)) {
        err << "kardiv-cli report: " << *options.html
            << " is not a page kardiv-cli report wrote (a record, a device, a link or another "
               "file): it is left as it is and no page was written; --html takes a new file or "
               "one of this program's pages\n";
        return ExitBadArguments;
    }
    // A server's text may hold a path of its own ("host=/run/pg ..."): it is shown whole, masked.
    const std::string& db = *options.db;
    const std::string name =
        IsServerTarget(db) ? MaskedTarget(db) : std::filesystem::path(db).filename().string();
    if (std::string error; !WriteFileWhole(
            *options.html,
            [&](std::ostream& page) {
                WriteBatchPage(LocalTimes(options) ? InLocalTimes(summary) : summary, name, page,
                               FilterText(options.filter), LocalTimes(options));
            },
            error)) {
        err << "kardiv-cli report: " << error << '\n';
        return ExitPageUnwritten;
    }
    if (options.summary) {
        WriteScope(options, out);
        WriteSummaryText(LocalTimes(options) ? InLocalTimes(summary) : summary, out);
    }
    out << "page written: " << *options.html << '\n';
    return ExitOk;
}

// The copy is taken through the open record, with the units a station at work still holds in the
// record's write-ahead log: a copy of the file alone would miss them.
int WriteBackup(const UnitStore& record, const std::string& path, std::ostream& out,
                std::ostream& err) {
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none) {
        err << "kardiv-cli report: " << path
            << " exists: --backup writes a new file only; it is left as it is\n";
        return ExitBadArguments;
    }
    try {
        record.SaveCopy(path);
    } catch (const StationRecordError& e) {
        // Only a file this copy began is there to take away.
        std::filesystem::remove(path, ec);
        err << "kardiv-cli report: " << e.what() << '\n';
        return ExitPageUnwritten;
    }
    out << "backup written: " << path << '\n';
    return ExitOk;
}

} // namespace

bool StationBuilt() {
    return true;
}

int RunProvisionCommand(std::span<const std::string_view> args, std::ostream& out,
                        std::ostream& err) {
    StationOptions options;
    try {
        options = ParseStationOptions(args, true);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli provision: " << bad.message << '\n';
        return ExitBadArguments;
    }
    const std::optional<ScriptLines> script = ReadStationScript(options.script, err);
    if (!script) {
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
        RecordPlace place{*options.db, options.station, options.spool, options.defaultSpool,
                          [&err](const std::string& notice) {
                              err << "kardiv-cli provision: " << notice << std::endl;
                          }};
        const std::unique_ptr<UnitStore> record = OpenRecord(place, StationRecord::Mode::Create);
        status = ProvisionWith(options, *script, *record, out, err);
    } catch (const SpoolHeld& e) {
        err << "kardiv-cli provision: " << e.what() << '\n';
        status = ExitBadArguments;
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
        const std::unique_ptr<UnitStore> record =
            OpenRecord({*options.db, options.station, {}}, StationRecord::Mode::Existing);
        if (options.backup) {
            return WriteBackup(*record, *options.backup, out, err);
        }
        const UnitFilter& filter = options.filter;
        if (options.html || options.summary) {
            const BatchSummary summary = Summarise(record->Counts(filter));
            if (options.html) {
                return WriteReportPage(summary, options, out, err);
            }
            if (options.format == StationOptions::Format::Json) {
                WriteSummaryJson(summary, out);
            } else {
                WriteScope(options, out);
                WriteSummaryText(LocalTimes(options) ? InLocalTimes(summary) : summary, out);
            }
            return ExitOk;
        }
        UnitScan units = [&](const std::function<void(const UnitRecord&)>& visit) {
            record->VisitUnits(filter, visit);
        };
        if (options.rework) {
            units = ReworkOf([&](const std::function<void(const UnitRecord&)>& visit) {
                record->VisitLastUnits(filter, visit);
            });
        }
        if (options.format == StationOptions::Format::Table) {
            WriteScope(options, out);
            if (LocalTimes(options)) {
                units = [units](const std::function<void(const UnitRecord&)>& visit) {
                    units([&](UnitRecord u) {
                        u.time = LocalRecordTime(u.time);
                        visit(u);
                    });
                };
            }
        }
        if (options.rework && options.format == StationOptions::Format::Table) {
            StreamReworkTable(units, out);
            return ExitOk;
        }
        switch (options.format) {
        case StationOptions::Format::Table:
            StreamUnitTable(units, out);
            break;
        case StationOptions::Format::Csv:
            StreamUnitCsv(units, out);
            break;
        case StationOptions::Format::Json:
            StreamUnitJson(units, out);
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
