// How a reader command or a station unit ended: its stable reason code (for scripts and the
// station's record) and its English text, from one table. The command line's exit status of each
// is its own (outcome_exit.h).
#pragma once

#include "reader_session.h"

#include <string>
#include <string_view>

namespace kardiv {

enum class ReaderOutcome {
    Done,
    NoAnswer,         // the knock's probe came back on no attempt
    NoLockLights,     // the same, where the knock had no keyboard lights to flash
    NoAck,            // the block was sent and not acknowledged
    ShortReply,       // fewer than the 60 bytes of a read-back arrived
    BadCrc,           // the read-back's CRC does not match
    Unplugged,        // the port read as gone: the reader was pulled out
    Interrupted,      // a signal asked the program to end
    GateRefused,      // the reader's firmware cannot take the settings; nothing was written
    Mismatch,         // the reader holds other values than were sent
    PortUnavailable,  // the port could not be opened
    ScriptRefused,    // the script does not load; the reader is not touched
    VerifiedBefore,   // the station skipped a reader that holds the block already
    KeyboardReader,   // monitor: the reader types its cards (HID); there are no bytes to show
    ClaimedElsewhere, // another station is programming a reader with this serial number
    NoClaim,          // the shared record could not be asked for the serial; nothing written
};

struct OutcomeRow {
    ReaderOutcome outcome;
    std::string_view code; // stable: scripts and the station's record rely on it; "" for Done
    std::string_view text; // English, without the detail a caller adds
};

const OutcomeRow& OutcomeRowOf(ReaderOutcome outcome);

// The outcome of an exchange that did not end well (Done maps to Done).
ReaderOutcome OutcomeOfExchange(ExchangeResult result, bool lockLights);

// An outcome with what only the caller knows, e.g. ": 12 of 60 bytes" or " during the exchange";
// the detail is put after the table's text as it is.
struct ReaderResult {
    ReaderOutcome outcome = ReaderOutcome::Done;
    std::string detail;

    std::string_view Code() const { return OutcomeRowOf(outcome).code; }
    std::string Message() const { return std::string(OutcomeRowOf(outcome).text) + detail; }
};

// The result of an exchange, with the detail of a short reply.
ReaderResult ResultOfExchange(const ExchangeOutcome& exchange, bool lockLights);

} // namespace kardiv
