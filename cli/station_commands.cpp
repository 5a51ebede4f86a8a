#include "station_commands.h"

#include "batch_page.h"
#include "batch_summary.h"
#include "device_report.h"
#include "device_watch.h"
#include "end_request.h"
#include "hex_text.h"
#include "lease_renewal.h"
#include "lock_keys_adapter.h"
#include "preview_command.h"
#include "reader_commands.h"
#include "reader_form.h"
#include "reader_ids.h"
#include "reader_outcome.h"
#include "record_open.h"
#include "record_target.h"
#include "replaced_file.h"
#include "rework_list.h"
#include "script_file.h"
#include "shared_knock.h"
#include "shift_time.h"
#include "spool_errors.h"
#include "station_options.h"
#include "station_place.h"
#include "station_record.h"
#include "station_unit.h"
#include "station_view.h"
#include "terminal.h"
#include "terminal_text.h"
#include "unit_id.h"
#include "unit_report.h"
#include "unit_threads.h"
#include "watch_start.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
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

// The readers plugged in, in the order they came, each taken once while it stays plugged in.
// The queue follows the watch's list rather than its offers: an offer waits for the port to
// settle, and the readers already present when the station starts would each wait in turn.
class ReaderQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The watch's list after a pump; the readers new to it are returned. Readers present at the
    // first look are ready at once, later ones after the settling time an arriving port needs
    // for its access rights.
    std::vector<T_Attributes> Follow(const std::vector<T_Attributes>& listed) {
        const Clock::time_point ready = first_ ? Clock::now() : Clock::now() + SettleTime;
        first_ = false;
        std::set<Key> present;
        std::vector<T_Attributes> arrived;
        for (const T_Attributes& reader : listed) {
            present.insert(KeyOf(reader));
            if (seen_.insert(KeyOf(reader)).second) {
                waiting_.push_back({reader, ready});
                arrived.push_back(reader);
            }
        }
        std::erase_if(seen_, [&](const Key& key) { return !present.contains(key); });
        std::erase_if(waiting_,
                      [&](const Waiting& w) { return !present.contains(KeyOf(w.reader)); });
        return arrived;
    }
    std::optional<T_Attributes> Next() {
        if (waiting_.empty() || waiting_.front().ready > Clock::now()) {
            return std::nullopt;
        }
        T_Attributes next = waiting_.front().reader;
        waiting_.pop_front();
        return next;
    }

private:
    static constexpr std::chrono::milliseconds SettleTime{100};
    using Key = std::pair<std::string, std::string>;
    struct Waiting {
        T_Attributes reader;
        Clock::time_point ready;
    };
    static Key KeyOf(const T_Attributes& r) { return {r.Path, r.SerialNumber}; }

    std::deque<Waiting> waiting_;
    std::set<Key> seen_;
    bool first_ = true;
};

void PumpDeviceEvents(int timeoutMs) {
    if (Wait_Device_Events(timeoutMs)) {
        do {
            Process_Device_Events();
        } while (Wait_Device_Events(0));
    }
}

// Text from the device or the record as a terminal line shows it: control bytes by name, so an
// escape sequence cannot act and a line break cannot forge a line.
std::string Shown(std::string_view text) {
    return TerminalText(text);
}

// "[slot 3] " before a unit plugged in where the technician can name it.
std::string SocketLead(const UnitRecord& unit) {
    const std::string socket = SocketName(unit);
    return socket.empty() ? std::string() : '[' + Shown(socket) + "] ";
}

std::string UnitLine(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) {
    std::ostringstream line;
    line << SocketLead(unit) << unit.port << ' ' << Shown(unit.model) << ' ' << unit.firmware << ' '
         << Shown(unit.serial) << ' ' << UnitResultName(unit.result) << ' '
         << DurationText(unit.durationMs);
    if (!unit.reason.empty()) {
        line << ": " << (unit.reasonCode.empty() ? "" : unit.reasonCode + ": ")
             << Shown(unit.reason);
    }
    if (!unit.warning.empty()) {
        line << " (warning: " << Shown(unit.warning) << ')';
    }
    line << " | " << tally.Text();
    if (spooled > 0) {
        line << " | " << spooled << " in the spool";
    }
    return line.str();
}

std::string UnitName(const UnitRecord& unit) {
    return SocketLead(unit) + unit.port + ' ' + Shown(unit.model) + ' ' + Shown(unit.serial);
}

// Where the reader is, as the slot board names it.
std::string PlaceOf(const UnitRecord& unit) {
    const std::string socket = SocketName(unit);
    return socket.empty() ? unit.port : Shown(socket);
}

// The reader in the slot board's line.
std::string WhoOf(const UnitRecord& unit) {
    return Shown(unit.model) + ' ' + Shown(unit.serial);
}

SlotState EndState(UnitResult result) {
    switch (result) {
    case UnitResult::Done:
        return SlotState::Done;
    case UnitResult::Interrupted:
        return SlotState::Interrupted;
    case UnitResult::Skipped:
        return SlotState::Skipped;
    case UnitResult::Failed:
    case UnitResult::Unknown:
        break;
    }
    return SlotState::Failed;
}

// The station stops taking readers: the record can no longer be trusted with them.
struct StationStopped {
    bool untouched = false; // the reader of the thread that hears it was left as it was
};

// A file beside the record for a copy of it, named by the moment: "station-rescued-
// 20261214T143005.sqlite".
std::string RescuePath(const std::string& record) {
    const std::filesystem::path path(record);
    std::string stamp = UtcTimeText(std::chrono::system_clock::now()).substr(0, 19);
    std::erase(stamp, '-');
    std::erase(stamp, ':');
    return (path.parent_path() / (path.stem().string() + "-rescued-" + stamp + ".sqlite")).string();
}

// The units go to the record while the reader's port is held; when the record fails, the unit
// in hand is shown whole and the station stops. The readers' threads take turns with it.
class StationLog : public UnitLog {
public:
    StationLog(UnitStore& record, StationView& view, std::ostream& err)
        : record_(record), view_(view), err_(err) {}

    // Started gives the unit's row to the thread that writes its outcome.
    void Started(const UnitRecord& unit) override {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            // Another reader's unit failed the record: this reader is left as it is.
            throw StationStopped{true};
        }
        try {
            KeepRecordAtPath(nullptr, 0);
            startedIds_[unit.unitId] = record_.Start(unit);
        } catch (const StationRecordError& e) {
            err_ << "kardiv-cli provision: " << UnitName(unit) << " was not written: " << e.what()
                 << '\n';
            StopTaking(WriteAdvice, true);
        }
    }

    void Finished(const UnitRecord& unit) override {
        const std::lock_guard lock(mutex_);
        tally_.Count(unit.result);
        allDone_ =
            allDone_ && (unit.result == UnitResult::Done || unit.result == UnitResult::Skipped);
        const std::int64_t id = TakeStartedId(unit);
        const auto show = [&](std::size_t spooled) {
            view_.Ended(PlaceOf(unit), EndState(unit.result), WhoOf(unit),
                        UnitLine(unit, tally_, spooled));
        };
        try {
            KeepRecordAtPath(&unit, id);
            Record(unit, id);
            show(record_.Waiting());
            WarnOfLayoutOnce(unit);
        } catch (const KeptInSpool& e) {
            show(record_.Waiting());
            err_ << "kardiv-cli provision: " << UnitName(unit) << " " << UnitResultName(unit.result)
                 << ", but NOT recorded on the server: " << e.what() << '\n';
            StopTaking(KeptAdvice);
        } catch (const StationRecordError& e) {
            show(0);
            err_ << "kardiv-cli provision: " << UnitName(unit) << " " << UnitResultName(unit.result)
                 << ", but NOT recorded: " << e.what() << "\nkardiv-cli provision: the record "
                 << "would hold: ";
            WriteUnitJson(std::span(&unit, 1), err_);
            StopTaking();
        }
    }

    // The record failed outside Started and Finished: the station takes no more readers.
    void Broke(const UnitRecord& unit, const std::string& why) {
        const std::lock_guard lock(mutex_);
        err_ << "kardiv-cli provision: " << UnitName(unit) << " was not written: " << why << '\n';
        SayStopping(WriteAdvice);
    }
    SerialClaim Claim(const UnitRecord& unit, bool retake) {
        const std::lock_guard lock(mutex_);
        return record_.Claim(unit, retake);
    }
    // A lease not renewed is said once, until it is again: the station's claims and started
    // units are another station's to take when it lapses.
    void Renew() {
        const std::lock_guard lock(mutex_);
        try {
            record_.Renew();
            renewFailed_ = false;
        } catch (const StationRecordError& e) {
            if (!renewFailed_) {
                err_ << "kardiv-cli provision: the station's lease on the record was not renewed: "
                     << e.what() << '\n';
            }
            renewFailed_ = true;
        }
    }
    // A lease that cannot be given up lapses by itself.
    void Leave() {
        const std::lock_guard lock(mutex_);
        try {
            record_.Leave();
        } catch (const StationRecordError&) {
        }
    }
    // False when the record failed: the station takes no more readers.
    bool SendOn(bool atOnce) {
        const std::lock_guard lock(mutex_);
        try {
            record_.SendOn(atOnce);
            return true;
        } catch (const StationRecordError& e) {
            err_ << "kardiv-cli provision: " << e.what() << '\n';
            SayStopping(WriteAdvice);
            return false;
        }
    }
    UnitTally Tally() const {
        const std::lock_guard lock(mutex_);
        return tally_;
    }
    bool AllDone() const {
        const std::lock_guard lock(mutex_);
        return allDone_;
    }

private:
    // A block that makes readers in keyboard mode type other characters under this computer's
    // layout is named once, with the first unit done with it.
    void WarnOfLayoutOnce(const UnitRecord& unit) {
        const auto bytes = ParseHexBytes(unit.blockHex);
        if (unit.result != UnitResult::Done || !bytes || bytes->size() != ConfigBlockSize ||
            !layoutChecked_.insert(unit.blockHex).second) {
            return;
        }
        ConfigBuffer block{};
        std::copy(bytes->begin(), bytes->end(), block.begin());
        WarnOfThisLayout(block, "kardiv-cli provision: " + UnitName(unit) + ": ", err_);
    }

    std::int64_t TakeStartedId(const UnitRecord& unit) {
        const auto it = startedIds_.find(unit.unitId);
        if (it == startedIds_.end()) {
            return 0;
        }
        const std::int64_t id = it->second;
        startedIds_.erase(it);
        return id;
    }

    // A record deleted or replaced while the station runs takes every unit with it when the
    // station ends: the units (the one in hand too) are copied out, and the station stops.
    void KeepRecordAtPath(const UnitRecord* inHand, std::int64_t id) {
        if (record_.StillAtPath()) {
            return;
        }
        if (inHand) {
            Record(*inHand, id);
        }
        const std::vector<UnitRecord> units = record_.Units();
        err_ << "kardiv-cli provision: " << record_.FilePath()
             << " is no longer the record this station opened (deleted or replaced)";
        try {
            const std::string copy = RescuePath(record_.FilePath());
            record_.SaveCopy(copy);
            err_ << "; its " << units.size() << " units are saved in " << copy << '\n';
        } catch (const StationRecordError& e) {
            err_ << "; " << e.what() << "; its " << units.size() << " units:\n";
            WriteUnitJson(units, err_);
        }
        StopTaking("Start the station again: it makes a new record there.", inHand == nullptr);
    }

    void Record(const UnitRecord& unit, std::int64_t startedId) {
        if (startedId != 0) {
            record_.Finish(startedId, unit);
        } else {
            record_.Add(unit);
        }
    }

    // untouched: the unit in hand has not been written to its reader.
    [[noreturn]] void StopTaking(std::string_view advice = WriteAdvice, bool untouched = false) {
        SayStopping(advice);
        throw StationStopped{untouched};
    }

    void SayStopping(std::string_view advice) {
        stopping_ = true;
        err_ << "kardiv-cli provision: the station takes no more readers; those not taken yet are "
                "untouched. "
             << advice << '\n';
    }

    static constexpr std::string_view KeptAdvice =
        "Mend the server's tables (the reason above) and start the station again: it sends the "
        "kept unit on, and that reader need not be programmed again.";
    static constexpr std::string_view WriteAdvice =
        "Make the record writable (disk space, permissions, the program that holds it) and start "
        "the station again; a reader that is NOT recorded is to be programmed again.";

    mutable std::mutex mutex_;
    UnitStore& record_;
    StationView& view_;
    std::ostream& err_;
    UnitTally tally_;
    bool allDone_ = true;
    bool stopping_ = false;
    bool renewFailed_ = false;
    std::set<std::string> layoutChecked_;            // the blocks (hex) looked at
    std::map<std::string, std::int64_t> startedIds_; // by unit id
};

// One reader, on the thread given to it: the slot board follows its steps.
void RunUnit(const T_Attributes& reader, const StationSetup& setup, StationLog& log,
             StationView& view, std::atomic<bool>& stopped) {
    const UnitRecord named = NamedUnit(reader, setup.slots);
    view.Set(PlaceOf(named), SlotState::Knocking, WhoOf(named));
    const auto onStep = [&](SessionStep step) {
        if (step == SessionStep::Knocking || step == SessionStep::Programming ||
            step == SessionStep::ReadingBack) {
            view.Set(PlaceOf(named),
                     step == SessionStep::Knocking      ? SlotState::Knocking
                     : step == SessionStep::Programming ? SlotState::Programming
                                                        : SlotState::Verifying,
                     WhoOf(named));
        }
    };
    // A reader whose port another program holds waits on the board, and says so in the log.
    const UnitWait wait{[&](const std::string& what) {
                            view.Set(PlaceOf(named), SlotState::Waiting, WhoOf(named));
                            view.Say(UnitName(named) + " waits for its port, " + Shown(what));
                        },
                        [&] {
                            view.Say(UnitName(named) + " is taken: its port is free");
                            view.Set(PlaceOf(named), SlotState::Knocking, WhoOf(named));
                        }};
    try {
        ProvisionUnit(reader, setup, log, onStep, wait);
    } catch (const StationStopped& stop) {
        stopped = true;
        if (stop.untouched) {
            view.Set(PlaceOf(named), SlotState::Waiting, WhoOf(named));
        }
    } catch (const StationRecordError& e) {
        // The record failed where the unit is not written (its serial's claim): the reader was
        // left as it was.
        log.Broke(named, e.what());
        view.Set(PlaceOf(named), SlotState::Waiting, WhoOf(named));
        stopped = true;
    }
}

// Every reader of the hub at once, each on a thread of its own; the lock-light knock is shared.
int RunStation(const StationOptions& o, const ScriptLines& script, UnitStore& record,
               std::ostream& out, std::ostream& err) {
    std::unique_ptr<LockLights> lights = CreateLockLights();
    if (!lights->HasLockKeys()) {
        err << "kardiv-cli provision: no keyboard display (DISPLAY): readers in keyboard mode "
               "cannot be woken and will fail\n";
    }
    SharedKnock knock(LockKeysOf(*lights));
    StationView view(out, &out == &std::cout && StandardOutputIsTerminal());
    StationLog log(record, view, err);
    StationSetup setup;
    setup.script = script;
    setup.scriptName = std::filesystem::path(o.script).filename().string();
    setup.host = StationHostName();
    setup.station = o.station;
    setup.slots = o.slots;
    setup.lot = o.lot;
    setup.operatorName = o.operatorName;
    setup.knock = &knock;
    if (o.oncePerSerial) {
        setup.claim = [&log](const UnitRecord& unit, bool retake) {
            return log.Claim(unit, retake);
        };
    }
    ReaderQueue queue;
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
    record.Join(NewStationInstance(setup.host), setup.station);
    LeaseRenewal renewal([&log] { log.Renew(); }, RenewTime);
    if (const int abandoned = record.MarkAbandoned(); abandoned > 0) {
        err << "kardiv-cli provision: " << abandoned << " unit(s) of a station that ended while "
            << "writing them are now recorded as interrupted: check those readers\n";
    }
    view.Say("Provisioning with " + setup.scriptName + ", record " + record.Path() + BatchNote(o) +
             "; plug the readers in, a hub of them at once if you like, Ctrl-C ends.");
    std::atomic<bool> stopped = false;
    int taken = 0;
    {
        UnitThreads units;
        const auto moreWanted = [&] { return o.count == 0 || taken < o.count; };
        while (!stopped && !EndRequested() && (moreWanted() || units.Running() > 0)) {
            // A reader pulled out while it waited is not knocked at.
            PumpDeviceEvents(0);
            for (const T_Attributes& arrived : queue.Follow(DeviceWatch().Attributes_List())) {
                const UnitRecord named = NamedUnit(arrived, setup.slots);
                view.Set(PlaceOf(named), SlotState::Waiting, WhoOf(named));
            }
            // A hub plugged in at once is taken in one go, each reader as soon as the one before.
            bool started = false;
            for (std::optional<T_Attributes> reader; moreWanted() && (reader = queue.Next());) {
                ++taken;
                started = true;
                units.Start([&, reader = *reader] { RunUnit(reader, setup, log, view, stopped); });
            }
            if (!started) {
                stopped = stopped || !log.SendOn(false);
            }
            if (!started && moreWanted()) {
                PumpDeviceEvents(50);
            } else if (!started) {
                // Every reader wanted is taken: the station ends as the last unit does.
                units.WaitForAnEnd(std::chrono::milliseconds(50));
            }
        }
        // The readers at work finish their units, interrupted ones included.
    }
    // A Ctrl-C ends the station at once, its calls to the server cancelled: the spool waits.
    if (!EndRequested()) {
        stopped = !log.SendOn(true) || stopped;
    }
    renewal.Stop();
    log.Leave();
    view.Leave();
    const std::size_t spooled = record.Waiting();
    out << "Station ended: " << log.Tally().Text();
    if (spooled > 0) {
        out << "; " << spooled << " unit(s) stay in the spool " << record.FilePath()
            << ", not on the server yet: the next station on that spool sends them on";
    }
    out << std::endl;
    if (stopped) {
        return ExitRecordUnusable;
    }
    if (spooled > 0) {
        return ExitUnitsSpooled;
    }
    if (EndRequested()) {
        return EndExitStatus(EndRequestSignal());
    }
    return log.AllDone() ? ExitOk : ExitNoReader;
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
        status = RunStation(options, *script, *record, out, err);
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
