/*
 * Turns the station's events into text for the technician. Progress goes through the view, which
 * puts each line above the slot board, while trouble goes to the error stream under a mutex of its
 * own. The helpers at the top build the shared pieces (the socket lead, the unit's name, its full
 * line), so a reader is named the same way in both places. A unit normally moves over the board by
 * its steps and leaves one line when it ends; Closed then lets go of the board and prints the
 * tally.
 */
#include "terminal_station.h"

#include "hex_text.h"
#include "preview_command.h"
#include "station_unit.h"
#include "terminal_text.h"
#include "unit_report.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>

namespace kardiv {
namespace {

constexpr std::string_view Who = "kardiv-cli provision: ";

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

// The parts that may be missing bring their own separators. With a code "X1" and a reason "no
// reply" the line goes on ": X1: no reply"; without a code it is ": no reply", and with no reason
// the code is left out too.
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

// RecordUnwritable leaves the switch for the return at the end, which also gives a value outside
// the enumeration an answer.
std::string_view AdviceOf(StopReason why) {
    switch (why) {
    case StopReason::KeptInSpool:
        return "Mend the server's tables (the reason above) and start the station again: it "
               "sends the kept unit on, and that reader need not be programmed again.";
    case StopReason::RecordReplaced:
        return "Start the station again: it makes a new record there.";
    case StopReason::RecordUnwritable:
        break;
    }
    return "Make the record writable (disk space, permissions, the program that holds it) and "
           "start the station again; a reader that is NOT recorded is to be programmed again.";
}

} // namespace

// The view and out_ write to the same stream. The streams are held by reference, so both must
// outlive the station.
TerminalStation::TerminalStation(std::ostream& out, std::ostream& err, bool terminal,
                                 std::string scriptName, std::string lead)
    : out_(out), err_(err), view_(out, terminal), scriptName_(std::move(scriptName)),
      lead_(std::move(lead)) {}

void TerminalStation::Abandoned(int units) {
    // One message is several insertions, so the lock is held to its end; otherwise another
    // thread's text could land in the middle.
    const std::lock_guard lock(errMutex_);
    err_ << Who << units << " unit(s) of a station that ended while "
         << "writing them are now recorded as interrupted: check those readers\n";
}

void TerminalStation::Began(const std::string& record) {
    // lead_ follows the record's name with nothing put between them, so it has to bring its own
    // blank or punctuation.
    view_.Say("Provisioning with " + scriptName_ + ", record " + record + lead_ +
              "; plug the readers in, a hub of them at once if you like, Ctrl-C ends.");
}

void TerminalStation::Step(const UnitRecord& named, UnitStep step) {
    view_.Set(PlaceOf(named), StateOf(step), WhoOf(named));
}

// A reader whose port another program holds waits on the board, and says so in the log.
void TerminalStation::PortHeld(const UnitRecord& named, const std::string& what) {
    view_.Set(PlaceOf(named), SocketState::Waiting, WhoOf(named));
    view_.Say(UnitName(named) + " waits for its port, " + Shown(what));
}

void TerminalStation::PortFreed(const UnitRecord& named) {
    // The line is printed while the board still shows the slot as it was; the Set after it then
    // moves the slot on to Knocking.
    view_.Say(UnitName(named) + " is taken: its port is free");
    view_.Set(PlaceOf(named), SocketState::Knocking, WhoOf(named));
}

void TerminalStation::Ended(const UnitRecord& unit, const UnitTally& tally, std::size_t spooled) {
    view_.Ended(PlaceOf(unit), StateOf(unit.result), WhoOf(unit), UnitLine(unit, tally, spooled));
}

// A block that makes readers in keyboard mode type other characters under this computer's
// layout is named with the first unit done with it.
void TerminalStation::FirstDoneWithBlock(const UnitRecord& unit) {
    const auto bytes = ParseHexBytes(unit.blockHex);
    // No warning is given for a unit whose block is missing, unreadable or of another length. The
    // copy below takes its length from the parsed bytes, so the size has to be settled first.
    if (!bytes || bytes->size() != ConfigBlockSize) {
        return;
    }
    ConfigBuffer block{};
    std::copy(bytes->begin(), bytes->end(), block.begin());
    const std::lock_guard lock(errMutex_);
    WarnOfThisLayout(block, std::string(Who) + UnitName(unit) + ": ", err_);
}

void TerminalStation::NotWritten(const UnitRecord& unit, const std::string& why) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << UnitName(unit) << " was not written: " << why << '\n';
}

void TerminalStation::NotRecorded(const UnitRecord& unit, const std::string& why, bool kept) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << UnitName(unit) << " " << UnitResultName(unit.result);
    // A kept unit needs only the reason. One that is not kept is written out in full below, so its
    // data can still be taken from the error output.
    if (kept) {
        err_ << ", but NOT recorded on the server: " << why << '\n';
        return;
    }
    err_ << ", but NOT recorded: " << why << '\n' << Who << "the record would hold: ";
    // The span makes a list of one out of the unit without copying it.
    WriteUnitJson(std::span(&unit, 1), err_);
}

void TerminalStation::RecordReplaced(const RescuedRecord& rescued) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << rescued.record
         << " is no longer the record this station opened (deleted or replaced)";
    // An empty copy name means the units were not saved to a file: the error is given instead, and
    // the units themselves follow as JSON.
    if (!rescued.copy.empty()) {
        err_ << "; its " << rescued.units.size() << " units are saved in " << rescued.copy << '\n';
        return;
    }
    err_ << "; " << rescued.error << "; its " << rescued.units.size() << " units:\n";
    WriteUnitJson(rescued.units, err_);
}

void TerminalStation::SpoolRefused(const std::string& why) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << why << '\n';
}

void TerminalStation::LeaseNotRenewed(const std::string& why) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << "the station's lease on the record was not renewed: " << why << '\n';
}

void TerminalStation::Stopping(StopReason why) {
    const std::lock_guard lock(errMutex_);
    err_ << Who << "the station takes no more readers; those not taken yet are untouched. "
         << AdviceOf(why) << '\n';
}

void TerminalStation::Closed(const StationTally& end) {
    // The board is left first, so the tally comes below its last drawing. The tally goes straight
    // to out_, past the view's mutex, so no other thread may still be reporting.
    view_.Leave();
    out_ << "Station ended: " << end.tally.Text();
    if (end.spooled > 0) {
        out_ << "; " << end.spooled << " unit(s) stay in the spool " << end.spool
             << ", not on the server yet: the next station on that spool sends them on";
    }
    out_ << std::endl;
}

} // namespace kardiv
