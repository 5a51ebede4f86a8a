#include "station_unit.h"

#include "attributes.h"
#include "end_request.h"
#include "hex_text.h"
#include "kernel_wait_port.h"
#include "open_failure.h"
#include "reader_ids.h"
#include "reader_session.h"
#include "unit_id.h"
#include "usb_location.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace kardiv {
namespace {

// A unit that ends without its reader written.
void Refuse(UnitRecord& unit, UnitResult result, UnitRefusal why, const StationSetup& setup,
            const std::string& detail = {}) {
    unit.result = result;
    setup.program->Explain(why, detail, unit);
}

// Whether the reader holds the block already, by a read-back that writes nothing.
bool HoldsBlock(ReaderSession& session, const std::string& blockHex) {
    const ExchangeOutcome held = session.ReadBack();
    return held.result == ExchangeResult::Done &&
           HexBytes(std::span(held.reply.data(), ConfigBlockSize)) == blockHex;
}

// The record's word on the serial; a reader done before that lost its block is programmed again
// when its claim passes to this unit.
SerialClaim ClaimSerial(ReaderSession& session, const StationSetup& setup, const UnitRecord& unit) {
    const SerialClaim claim = setup.claim(unit, false);
    if (claim == SerialClaim::DoneBefore && !HoldsBlock(session, unit.blockHex)) {
        return setup.claim(unit, true);
    }
    return claim;
}

UnitRefusal RefusalOfClaim(SerialClaim claim) {
    switch (claim) {
    case SerialClaim::DoneBefore:
        return UnitRefusal::VerifiedBefore;
    case SerialClaim::Busy:
        return UnitRefusal::ClaimedElsewhere;
    case SerialClaim::Unreachable:
    case SerialClaim::Claimed:
        break;
    }
    return UnitRefusal::NoClaim;
}

SerialSource SourceOf(const T_Attributes& reader) {
    if (reader.SerialNumber.empty()) {
        return SerialSource::None;
    }
    return reader.SerialMadeUp ? SerialSource::Socket : SerialSource::Device;
}

std::unique_ptr<ReaderSession> SessionFor(const StationSetup& setup) {
    if (setup.knock) {
        return std::make_unique<ReaderSession>(std::make_unique<KernelWaitPort>(), *setup.knock);
    }
    return std::make_unique<ReaderSession>(setup.lockKeys);
}

// How often a port held by another program is tried again: soon enough that the reader is
// taken as the port frees, seldom enough to cost nothing while it waits.
constexpr std::chrono::milliseconds HeldPortRetry{100};

// Nothing once the port is open; why it is not otherwise.
std::optional<OpenFailure> OpenWhenFree(ReaderSession& session, const T_Attributes& reader,
                                        const StationSetup& setup, const UnitWait& wait) {
    for (bool waited = false;; waited = true) {
        if (session.OpenDevice(reader.Path)) {
            if (waited && wait.taken) {
                wait.taken();
            }
            return std::nullopt;
        }
        OpenFailure why = DiagnoseDeviceFailure(reader.Path);
        if (why.kind != OpenFailureKind::InUse || StopAsked(setup)) {
            return why;
        }
        if (!waited && wait.waiting) {
            wait.waiting(why.reason);
        }
        std::this_thread::sleep_for(HeldPortRetry);
    }
}

} // namespace

bool StopAsked(const StationSetup& setup) {
    return EndRequested() || (setup.stop && setup.stop->load());
}

std::string UtcTimeText(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(ms - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

UnitRecord NamedUnit(const T_Attributes& reader, const SlotMap& slots) {
    UnitRecord unit;
    unit.model = ReaderModelName(reader.Pid);
    unit.firmware = RevisionText(reader.Revision);
    unit.serial = reader.SerialNumber;
    unit.serialSource = std::string(SerialSourceName(SourceOf(reader)));
    unit.port = PortLabel(reader);
    unit.location = UsbLocation(reader);
    unit.slot = slots.Label(unit.location);
    return unit;
}

std::string SocketName(const UnitRecord& unit) {
    if (!unit.slot.empty()) {
        return unit.slot;
    }
    return unit.location.starts_with("virtual ") ? std::string() : unit.location;
}

UnitRecord ProvisionUnit(const T_Attributes& reader, const StationSetup& setup, UnitLog& log,
                         std::function<void(SessionStep)> onStep, const UnitWait& wait) {
    // The session closes the reader (and releases its port) on every way out, exceptions of the
    // log included, but only after the log had the unit.
    const std::unique_ptr<ReaderSession> owned = SessionFor(setup);
    ReaderSession& session = *owned;
    session.SetStepListener(std::move(onStep));
    const std::optional<OpenFailure> unopened = OpenWhenFree(session, reader, setup, wait);

    const auto start = std::chrono::steady_clock::now();
    UnitRecord unit = NamedUnit(reader, setup.slots);
    unit.time = UtcTimeText(std::chrono::system_clock::now());
    unit.host = setup.host;
    unit.station = setup.station;
    unit.lot = setup.lot;
    unit.operatorName = setup.operatorName;
    unit.script = setup.scriptName;
    unit.unitId = NewUnitId();
    unit.result = UnitResult::Failed;
    if (unopened) {
        Refuse(unit, UnitResult::Failed, UnitRefusal::PortUnavailable, setup,
               ": " + unopened->reason);
    } else {
        // Without a block (the script's check or a firmware gate refused it) the reader is
        // not touched.
        const bool built = setup.program->Build(reader, unit);
        // Only a serial number of the reader's own names the unit, and only the reader itself
        // shows that it still holds the block.
        const SerialClaim claim = built && setup.claim && SourceOf(reader) == SerialSource::Device
                                      ? ClaimSerial(session, setup, unit)
                                      : SerialClaim::Claimed;
        if (built && claim == SerialClaim::Claimed) {
            log.Started(unit);
            setup.program->Write(session, reader, unit);
        } else if (built) {
            Refuse(unit,
                   claim == SerialClaim::DoneBefore ? UnitResult::Skipped : UnitResult::Failed,
                   RefusalOfClaim(claim), setup);
        }
    }
    unit.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    log.Finished(unit);
    return unit;
}

} // namespace kardiv
