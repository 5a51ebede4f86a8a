/*
 * Runs one station at a time on a worker thread while the window reads its progress. Start checks
 * the form, joins the previous worker, resets what it left and launches Run, which opens the
 * record and stays in RunStation until the line ends. Stop only raises stop_, which the station
 * sees through a pointer. The two flags are atomic; refusal_ and end_ are guarded by mutex_.
 */
#include "line_window_model.h"

#include "record_open.h"
#include "shared_knock.h"
#include "spool_errors.h"
#include "station_place.h"
#include "station_record_error.h"

#include <utility>

namespace kardiv {

// board_ copies the member changed_, not the moved-from parameter; this works because changed_ is
// declared before board_.
LineWindowModel::LineWindowModel(ReaderArrivals& arrivals, LineProgramMaker makeProgram,
                                 LockKeys keys, std::function<void()> changed)
    : arrivals_(arrivals), makeProgram_(std::move(makeProgram)), keys_(std::move(keys)),
      changed_(std::move(changed)), board_(changed_) {}

// The worker uses this object's members, and destroying a joinable std::thread would terminate the
// program.
LineWindowModel::~LineWindowModel() {
    Stop();
    Join();
}

bool LineWindowModel::Start() {
    if (running_) {
        return false;
    }
    LineFormCheck check = CheckLineForm(form);
    if (!check.setup) {
        Refuse(check.refusal);
        return false;
    }
    // A line that ended by itself leaves its thread joinable, and assigning over such a thread
    // would terminate the program.
    Join();
    board_.Clear();
    {
        const std::lock_guard lock(mutex_);
        refusal_.clear();
        end_.reset();
    }
    stop_ = false;
    // Set before the thread exists, so a run that fails at once cannot have its own false
    // overwritten.
    running_ = true;
    worker_ =
        std::thread([this, setup = std::move(*check.setup)]() mutable { Run(std::move(setup)); });
    Told();
    return true;
}

void LineWindowModel::Stop() {
    // The exchange lets only the first of several Stop calls announce the change.
    if (running_ && !stop_.exchange(true)) {
        Told();
    }
}

void LineWindowModel::Join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::string LineWindowModel::Refusal() const {
    const std::lock_guard lock(mutex_);
    return refusal_;
}

std::optional<StationEnd> LineWindowModel::End() const {
    const std::lock_guard lock(mutex_);
    return end_;
}

// As kardiv-cli provision opens its record: the data folder made for the default one, a server
// with its spool (another beside it when a station holds the default), the units of a station
// that ended mid-write marked at the start.
void LineWindowModel::Run(LineSetup setup) {
    try {
        if (std::string error; setup.defaultDb && !MakeDataFolder(error)) {
            throw StationRecordError(error);
        }
        const RecordPlace place{setup.db, setup.station, setup.spool, setup.defaultSpool,
                                [this](const std::string& notice) { board_.Notice(notice); }};
        const std::unique_ptr<UnitStore> record = OpenRecord(place, StationRecord::Mode::Create);
        SharedKnock knock(keys_);
        const std::unique_ptr<UnitProgram> program = makeProgram_(setup.script);
        StationRun run;
        run.setup.program = program.get();
        run.setup.scriptName = setup.scriptName;
        run.setup.host = StationHostName();
        run.setup.station = setup.station;
        run.setup.slots = std::move(setup.slots);
        run.setup.lot = setup.lot;
        run.setup.operatorName = setup.operatorName;
        // The run holds plain pointers to program and knock, which must therefore outlive
        // RunStation in this block.
        run.setup.knock = &knock;
        run.setup.stop = &stop_;
        run.oncePerSerial = setup.oncePerSerial;
        const StationEnd end = RunStation(std::move(run), *record, arrivals_, board_);
        // Locked only once the station has returned, so End and Refusal do not wait out the whole
        // line.
        const std::lock_guard lock(mutex_);
        end_ = end;
    } catch (const SpoolHeld& e) {
        Refuse("O spool está em uso por outra estação: " + std::string(e.what()));
    } catch (const StationRecordError& e) {
        Refuse("O registro não pôde ser usado: " + std::string(e.what()));
    }
    // Cleared after the end or the refusal is stored, so a window that sees the line ended can
    // read its outcome.
    running_ = false;
    Told();
}

void LineWindowModel::Refuse(const std::string& text) {
    {
        const std::lock_guard lock(mutex_);
        refusal_ = text;
    }
    Told();
}

void LineWindowModel::Told() {
    if (changed_) {
        changed_();
    }
}

} // namespace kardiv
