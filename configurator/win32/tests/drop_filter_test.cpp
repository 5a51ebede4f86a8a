// The drop messages let through the filter of an elevated window, through recorded filter calls:
// Wine filters nothing, so only the calls can be checked here, not a drop from a program of
// lower rights.
#include "message_filter_win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

std::vector<std::string> calls;
UINT failing = 0; // the message whose call fails, 0 for none

BOOL WINAPI RecordPerWindow(HWND window, UINT message, DWORD action, void* status) {
    calls.push_back("window " + std::to_string(reinterpret_cast<UINT_PTR>(window)) + " " +
                    std::to_string(message) + " " + std::to_string(action) +
                    (status == nullptr ? "" : " status"));
    return message != failing;
}

BOOL WINAPI RecordPerProcess(UINT message, DWORD action) {
    calls.push_back("process " + std::to_string(message) + " " + std::to_string(action));
    return message != failing;
}

TEST(Win32DropFilter, DropMessagesLetThroughPerWindowElsePerProcess) {
    HWND window = reinterpret_cast<HWND>(0x1234);
    auto perWindow = [](UINT message) {
        return "window " + std::to_string(0x1234) + " " + std::to_string(message) + " 1";
    };
    auto perProcess = [](UINT message) { return "process " + std::to_string(message) + " 1"; };
    const struct {
        const char* what;
        MessageFilterCalls calls;
        UINT failing;
        bool result;
        std::vector<std::string> expected;
    } cases[] = {
        {"Windows 7 on",
         {RecordPerWindow, RecordPerProcess},
         0,
         true,
         {perWindow(WM_DROPFILES), perWindow(WM_COPYDATA), perWindow(0x0049)}},
        {"Vista",
         {nullptr, RecordPerProcess},
         0,
         true,
         {perProcess(WM_DROPFILES), perProcess(WM_COPYDATA), perProcess(0x0049)}},
        {"XP: no filter", {nullptr, nullptr}, 0, true, {}},
        {"a call fails",
         {RecordPerWindow, nullptr},
         WM_COPYDATA,
         false,
         {perWindow(WM_DROPFILES), perWindow(WM_COPYDATA), perWindow(0x0049)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        failing = c.failing;
        EXPECT_EQ(AllowDropMessages(window, c.calls), c.result);
        EXPECT_EQ(calls, c.expected);
    }
}

// The system's calls are found where it has them (Wine has both) and open a real window's filter.
TEST(Win32DropFilter, SystemCallsBoundAtRunTime) {
    const MessageFilterCalls& system = SystemMessageFilterCalls();
    EXPECT_NE(system.perWindow, nullptr);
    EXPECT_NE(system.perProcess, nullptr);
    HWND window = CreateWindowExW(WS_EX_ACCEPTFILES, L"STATIC", L"drop", WS_OVERLAPPED, 0, 0, 10,
                                  10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(AllowDropMessages(window));
    DestroyWindow(window);
}

} // namespace
} // namespace kardiv
