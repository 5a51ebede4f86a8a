/*
 * Looks up the two filter calls in user32 and uses them to admit the drop messages, preferring the
 * call for a single window to the one for the whole process.
 */
#include "message_filter_win32.h"

#include "system_library_win32.h"

namespace kardiv {
namespace {

constexpr DWORD AllowMessage = 1; // MSGFLT_ALLOW; MSGFLT_ADD for the per-process call

} // namespace

const MessageFilterCalls& SystemMessageFilterCalls() {
    // Looked up on the first call and kept for later ones.
    static const MessageFilterCalls calls{
        SystemFunctionAs<BOOL(WINAPI*)(HWND, UINT, DWORD, void*)>(L"user32.dll",
                                                                  "ChangeWindowMessageFilterEx"),
        SystemFunctionAs<BOOL(WINAPI*)(UINT, DWORD)>(L"user32.dll", "ChangeWindowMessageFilter")};
    return calls;
}

bool AllowDropMessages(HWND window, const MessageFilterCalls& calls) {
    bool all = true;
    for (UINT message : DropMessages) {
        if (calls.perWindow != nullptr) {
            // The call stands before "&& all" so that a failure does not keep the remaining
            // messages from being tried.
            all = calls.perWindow(window, message, AllowMessage, nullptr) != FALSE && all;
        } else if (calls.perProcess != nullptr) {
            all = calls.perProcess(message, AllowMessage) != FALSE && all;
        }
    }
    // Still true when neither call exists, as nothing is filtered then.
    return all;
}

} // namespace kardiv
