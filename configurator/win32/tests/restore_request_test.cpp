// A second copy's request to the running copy, through recorded system calls: the running copy
// is allowed the foreground before the request is posted, and a request the system refuses or
// the copy does not answer is told apart from one delivered.
#include "single_instance_win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

struct Recorded {
    std::vector<std::string> calls;
    BOOL postResult = TRUE;
    LRESULT sendResult = 1;
};
Recorded recorded;

BOOL WINAPI RecordAllow(DWORD processId) {
    recorded.calls.push_back("allow " + std::to_string(processId));
    return TRUE;
}

BOOL WINAPI RecordPost(HWND, UINT message, WPARAM wParam, LPARAM) {
    recorded.calls.push_back("post " + std::to_string(message) + " " + std::to_string(wParam));
    return recorded.postResult;
}

LRESULT WINAPI RecordSend(HWND, UINT message, WPARAM, LPARAM, UINT flags, UINT ms, PDWORD_PTR) {
    recorded.calls.push_back("send " + std::to_string(message) + " " + std::to_string(flags) + " " +
                             std::to_string(ms));
    return recorded.sendResult;
}

TEST(Win32RestoreRequest, ForegroundAllowedThenPostedThenAnswerAwaited) {
    HWND window = CreateWindowExW(0, L"STATIC", L"first copy", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const std::string allow = "allow " + std::to_string(GetCurrentProcessId());
    const std::string post = "post " + std::to_string(WM_SYSCOMMAND) + " " + std::to_string(0xF120);
    const std::string send =
        "send " + std::to_string(WM_NULL) + " " + std::to_string(SMTO_ABORTIFHUNG) + " 1234";
    const struct {
        const char* what;
        BOOL post;
        LRESULT send;
        RestoreRequest result;
        std::vector<std::string> calls;
    } cases[] = {
        {"answered", TRUE, 1, RestoreRequest::Delivered, {allow, post, send}},
        {"refused by the system", FALSE, 1, RestoreRequest::Refused, {allow, post}},
        {"no answer", TRUE, 0, RestoreRequest::NoAnswer, {allow, post, send}},
    };
    const RestoreCalls calls{RecordAllow, RecordPost, RecordSend};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded = Recorded{{}, c.post, c.send};
        EXPECT_EQ(AskToRestore(window, calls, 1234), c.result);
        EXPECT_EQ(recorded.calls, c.calls);
    }
    DestroyWindow(window);
}

} // namespace
} // namespace kardiv
