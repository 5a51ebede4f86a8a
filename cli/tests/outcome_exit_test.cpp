// The exit statuses scripts rely on, one for each way a reader command ends.
#include "outcome_exit.h"
#include "reader_commands.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(OutcomeExit, StatusesAreStable) {
    // Several outcomes share a status: ShortReply and BadCrc both end as ExitNoReader, so a script
    // cannot tell them apart by the status. The rows are written by hand, so a new outcome goes
    // unchecked until it gets one.
    struct Case {
        ReaderOutcome outcome;
        int status;
    } cases[] = {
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
    for (const Case& c : cases) {
        const ReaderResult result{c.outcome, {}};
        // The code names the failing row; the status alone would not, since many rows expect the
        // same one.
        EXPECT_EQ(ExitStatusOf(result), c.status) << result.Code();
    }
}

} // namespace
} // namespace kardiv
