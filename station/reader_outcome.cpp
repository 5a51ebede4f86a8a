/*
 * Turns the result of a reader exchange into an outcome that a caller can print or record.
 * ResultOfExchange maps the exchange through OutcomeOfExchange and adds a detail to two of the
 * outcomes; the code and the text are looked up later, when Code or Message asks OutcomeRowOf for
 * the table's row. The table is constant and no state is kept here, but the number of an ending
 * signal is read while the result is built.
 */
#include "reader_outcome.h"

#include "end_request.h"

#include <algorithm>
#include <iterator>

namespace kardiv {
namespace {

constexpr OutcomeRow Rows[] = {
    {ReaderOutcome::Done, "", "done"},
    {ReaderOutcome::NoAnswer, "no-answer", "the reader does not answer"},
    // Without a display the knock has no lights to flash: a silent reader may be in keyboard
    // mode, or in serial mode and not answering; nothing tells which.
    {ReaderOutcome::NoLockLights, "no-answer",
     "the reader does not answer; a reader in keyboard mode answers only after the keyboard lights "
     "of a display have flashed: set DISPLAY"},
    {ReaderOutcome::NoAck, "no-ack", "the reader did not acknowledge the block"},
    {ReaderOutcome::ShortReply, "bad-reply", "the reader's reply is short"},
    {ReaderOutcome::BadCrc, "bad-reply", "the reader's reply fails its CRC check"},
    {ReaderOutcome::Unplugged, "unplugged", "the reader was unplugged"},
    {ReaderOutcome::Interrupted, "interrupted", "stopped by signal"},
    {ReaderOutcome::GateRefused, "gate-refused", "the reader's firmware refuses the settings"},
    {ReaderOutcome::Mismatch, "mismatch", "the reader holds other values in"},
    {ReaderOutcome::PortUnavailable, "port-unavailable", "cannot open the port"},
    {ReaderOutcome::ScriptRefused, "script-refused", "the script does not load"},
    {ReaderOutcome::VerifiedBefore, "verified-before",
     "verified before with this block; the reader holds it"},
    {ReaderOutcome::KeyboardReader, "keyboard-reader",
     "the reader types its cards as a keyboard (USB HID); its monitor is the window's"},
    {ReaderOutcome::ClaimedElsewhere, "claimed-elsewhere",
     "another station is programming a reader with this serial number; this one is not touched"},
    {ReaderOutcome::NoClaim, "no-claim",
     "the shared record does not answer, so the serial number cannot be claimed; the reader is "
     "not touched"},
};

} // namespace

// The search's end is not checked before it is dereferenced, so each enumerator of ReaderOutcome
// must have a row in Rows. Rows are found by value and may stand in another order than the enum.
const OutcomeRow& OutcomeRowOf(ReaderOutcome outcome) {
    return *std::find_if(std::begin(Rows), std::end(Rows),
                         [outcome](const OutcomeRow& row) { return row.outcome == outcome; });
}

ReaderOutcome OutcomeOfExchange(ExchangeResult result, bool lockLights) {
    switch (result) {
    case ExchangeResult::Done:
        return ReaderOutcome::Done;
    case ExchangeResult::NoAnswer:
        return lockLights ? ReaderOutcome::NoAnswer : ReaderOutcome::NoLockLights;
    case ExchangeResult::NoAck:
        return ReaderOutcome::NoAck;
    case ExchangeResult::ShortReply:
        return ReaderOutcome::ShortReply;
    case ExchangeResult::BadCrc:
        return ReaderOutcome::BadCrc;
    case ExchangeResult::PortGone:
        return ReaderOutcome::Unplugged;
    case ExchangeResult::Interrupted:
        return ReaderOutcome::Interrupted;
    case ExchangeResult::GateRefused:
        // Left to the return below, which gives every path a value without a default label: a
        // compiler can then warn of a new ExchangeResult that has no case.
        break;
    }
    return ReaderOutcome::GateRefused;
}

ReaderResult ResultOfExchange(const ExchangeOutcome& exchange, bool lockLights) {
    ReaderResult result{OutcomeOfExchange(exchange.result, lockLights), {}};
    if (result.outcome == ReaderOutcome::ShortReply) {
        // A negative count is shown as 0. A count of 12 gives "the reader's reply is short: 12 of
        // 60 bytes".
        result.detail = ": " + std::to_string(std::max(exchange.replyCount, 0)) + " of " +
                        std::to_string(ConfigBlockSize) + " bytes";
    } else if (result.outcome == ReaderOutcome::Interrupted) {
        // The table's text ends without a space, so the detail brings its own: signal 2 reads
        // "stopped by signal 2".
        result.detail = " " + std::to_string(EndRequestSignal());
    }
    return result;
}

} // namespace kardiv
