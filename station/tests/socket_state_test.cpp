// The state a socket shows for each step of a unit at work and each way its unit ends.
#include "socket_state.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(SocketState, StepsAndResultsGiveTheirStates) {
    EXPECT_EQ(StateOf(UnitStep::Waiting), SocketState::Waiting);
    EXPECT_EQ(StateOf(UnitStep::Knocking), SocketState::Knocking);
    EXPECT_EQ(StateOf(UnitStep::Programming), SocketState::Programming);
    EXPECT_EQ(StateOf(UnitStep::Verifying), SocketState::Verifying);
    EXPECT_EQ(StateOf(UnitResult::Done), SocketState::Done);
    EXPECT_EQ(StateOf(UnitResult::Failed), SocketState::Failed);
    EXPECT_EQ(StateOf(UnitResult::Interrupted), SocketState::Interrupted);
    EXPECT_EQ(StateOf(UnitResult::Skipped), SocketState::Skipped);
    EXPECT_EQ(StateOf(UnitResult::Unknown), SocketState::Failed);
}

} // namespace
} // namespace kardiv
