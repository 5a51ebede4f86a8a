#include "outcome_exit.h"

#include "end_request.h"
#include "reader_commands.h"

#include <algorithm>
#include <iterator>

namespace kardiv {
namespace {

struct StatusRow {
    ReaderOutcome outcome;
    int exitStatus;
};

constexpr StatusRow Rows[] = {
    {ReaderOutcome::Done, ExitOk},
    {ReaderOutcome::NoAnswer, ExitNoReader},
    {ReaderOutcome::NoLockLights, ExitNoReader},
    {ReaderOutcome::NoAck, ExitNoReader},
    {ReaderOutcome::ShortReply, ExitNoReader},
    {ReaderOutcome::BadCrc, ExitNoReader},
    {ReaderOutcome::Unplugged, ExitNoReader},
    {ReaderOutcome::GateRefused, ExitRefused},
    {ReaderOutcome::Mismatch, ExitMismatch},
    {ReaderOutcome::PortUnavailable, ExitPortUnavailable},
    {ReaderOutcome::ScriptRefused, ExitBadArguments},
    {ReaderOutcome::VerifiedBefore, ExitOk},
    {ReaderOutcome::KeyboardReader, ExitNoReader},
    {ReaderOutcome::ClaimedElsewhere, ExitRefused},
    {ReaderOutcome::NoClaim, ExitNoReader},
};

} // namespace

int ExitStatusOf(const ReaderResult& result) {
    if (result.outcome == ReaderOutcome::Interrupted) {
        return EndExitStatus(EndRequestSignal());
    }
    return std::find_if(std::begin(Rows), std::end(Rows),
                        [&result](const StatusRow& row) { return row.outcome == result.outcome; })
        ->exitStatus;
}

} // namespace kardiv
