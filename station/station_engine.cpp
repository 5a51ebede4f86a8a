#include "station_engine.h"

#include "end_request.h"
#include "lease_renewal.h"
#include "reader_queue.h"
#include "station_log.h"
#include "station_record.h"
#include "unit_id.h"
#include "unit_threads.h"

#include <atomic>
#include <optional>
#include <utility>

namespace kardiv {
namespace {

UnitStep StepOf(SessionStep step) {
    switch (step) {
    case SessionStep::Programming:
        return UnitStep::Programming;
    case SessionStep::ReadingBack:
        return UnitStep::Verifying;
    default:
        break;
    }
    return UnitStep::Knocking;
}

// One reader, on the thread given to it.
void RunUnit(const T_Attributes& reader, const StationSetup& setup, StationLog& log,
             StationEvents& events, std::atomic<bool>& stopped) {
    const UnitRecord named = NamedUnit(reader, setup.slots);
    events.Step(named, UnitStep::Knocking);
    const auto onStep = [&](SessionStep step) {
        if (step == SessionStep::Knocking || step == SessionStep::Programming ||
            step == SessionStep::ReadingBack) {
            events.Step(named, StepOf(step));
        }
    };
    const UnitWait wait{[&](const std::string& what) { events.PortHeld(named, what); },
                        [&] { events.PortFreed(named); }};
    try {
        ProvisionUnit(reader, setup, log, onStep, wait);
    } catch (const StationStopped& stop) {
        stopped = true;
        if (stop.untouched) {
            events.Step(named, UnitStep::Waiting);
        }
    } catch (const StationRecordError& e) {
        // The record failed where the unit is not written (its serial's claim): the reader was
        // left as it was.
        log.Broke(named, e.what());
        events.Step(named, UnitStep::Waiting);
        stopped = true;
    }
}

// The loop's rounds: readers that arrived are shown waiting, those ready taken, and between them
// the spool's units sent on.
class StationLoop {
public:
    StationLoop(const StationRun& run, StationLog& log, ReaderArrivals& arrivals,
                StationEvents& events)
        : run_(run), log_(log), arrivals_(arrivals), events_(events) {}

    // Returns as the station ends; the readers at work have finished their units.
    bool Run() {
        UnitThreads units;
        while (!stopped_ && !StopAsked(run_.setup) && (MoreWanted() || units.Running() > 0)) {
            // A reader pulled out while it waited is not knocked at.
            arrivals_.Wait(std::chrono::milliseconds(0));
            for (const T_Attributes& arrived : queue_.Follow(arrivals_.Listed())) {
                events_.Step(NamedUnit(arrived, run_.setup.slots), UnitStep::Waiting);
            }
            const bool started = TakeReady(units);
            if (!started) {
                stopped_ = stopped_ || !log_.SendOn(false);
            }
            if (!started && MoreWanted()) {
                arrivals_.Wait(std::chrono::milliseconds(50));
            } else if (!started) {
                // Every reader wanted is taken: the station ends as the last unit does.
                units.WaitForAnEnd(std::chrono::milliseconds(50));
            }
        }
        units.JoinAll();
        return stopped_;
    }

private:
    bool MoreWanted() const { return run_.count == 0 || taken_ < run_.count; }

    // A hub plugged in at once is taken in one go, each reader as soon as the one before.
    bool TakeReady(UnitThreads& units) {
        bool started = false;
        for (std::optional<T_Attributes> reader; MoreWanted() && (reader = queue_.Next());) {
            ++taken_;
            started = true;
            units.Start(
                [this, reader = *reader] { RunUnit(reader, run_.setup, log_, events_, stopped_); });
        }
        return started;
    }

    const StationRun& run_;
    StationLog& log_;
    ReaderArrivals& arrivals_;
    StationEvents& events_;
    ReaderQueue queue_;
    std::atomic<bool> stopped_ = false;
    int taken_ = 0;
};

} // namespace

StationEnd RunStation(StationRun run, UnitStore& record, ReaderArrivals& arrivals,
                      StationEvents& events) {
    StationLog log(record, events);
    if (run.oncePerSerial) {
        run.setup.claim = [&log](const UnitRecord& unit, bool retake) {
            return log.Claim(unit, retake);
        };
    }
    record.Join(NewStationInstance(run.setup.host), run.setup.station);
    LeaseRenewal renewal([&log] { log.Renew(); }, RenewTime);
    if (const int abandoned = record.MarkAbandoned(); abandoned > 0) {
        events.Abandoned(abandoned);
    }
    events.Began(record.Path());
    StationEnd end;
    end.stopped = StationLoop(run, log, arrivals, events).Run();
    // A Ctrl-C ends the station at once, its calls to the server cancelled: the spool waits.
    if (!EndRequested()) {
        end.stopped = !log.SendOn(true) || end.stopped;
    }
    renewal.Stop();
    log.Leave();
    const StationRecord* file = record.LocalFile();
    end.tally = {log.Tally(), record.Waiting(), file ? file->Path() : record.Path()};
    end.allDone = log.AllDone();
    events.Closed(end.tally);
    return end;
}

} // namespace kardiv
