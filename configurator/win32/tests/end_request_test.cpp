// The ways Windows asks the program to end reach the window as the end request: the window then
// goes, closing the reader, and the console's closing events wait until it has.
#include "console_end.h"
#include "end_request.h"
#include "window_fixture.h"

#include <csignal>
#include <future>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using namespace std::chrono_literals;

class Win32EndRequestTest : public Win32WindowFixture, public ::testing::Test {
protected:
    void TearDown() override { ClearEndRequest(); }
    bool WindowGone() {
        return PumpUntil(&form, [&] { return form.Handle() == nullptr; });
    }
};

TEST_F(Win32EndRequestTest, AnEndRequestClosesTheWindow) {
    Pump(&form, 300ms);
    ASSERT_NE(form.Handle(), nullptr);
    RequestEnd(SIGINT);
    EXPECT_TRUE(WindowGone());
}

TEST_F(Win32EndRequestTest, TheSessionsEndClosesTheWindow) {
    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // A session that goes on after all leaves the window as it was.
    SendMessageW(form.Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    Pump(&form, 300ms);
    ASSERT_NE(form.Handle(), nullptr);
    SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(EndRequestSignal(), SIGTERM);
}

TEST(Win32ConsoleEndTest, ConsoleEventsBecomeEndRequests) {
    // The events after which the system ends the process wait for the window to be gone.
    std::future<BOOL> closing =
        std::async(std::launch::async, [] { return OnConsoleEnd(CTRL_CLOSE_EVENT); });
    EXPECT_EQ(closing.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(EndRequestSignal(), SIGTERM);
    ConfirmEnded();
    ASSERT_EQ(closing.wait_for(EventWait), std::future_status::ready);
    EXPECT_TRUE(closing.get());

    const struct {
        DWORD event;
        int signal;
    } cases[] = {{CTRL_C_EVENT, SIGINT},
                 {CTRL_BREAK_EVENT, SIGINT},
                 {CTRL_LOGOFF_EVENT, SIGTERM},
                 {CTRL_SHUTDOWN_EVENT, SIGTERM}};
    for (const auto& c : cases) {
        ClearEndRequest();
        EXPECT_TRUE(OnConsoleEnd(c.event)) << c.event;
        EXPECT_EQ(EndRequestSignal(), c.signal) << c.event;
    }
    ClearEndRequest();
}

} // namespace
} // namespace kardiv
