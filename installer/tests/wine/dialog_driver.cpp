// Drives the installer under Wine as a technician would: starts a program, waits for each
// expected window, checks its text and presses one of its buttons.
//
//   dialog_driver run STEPS PROGRAM [ARGUMENTS...]
//   dialog_driver answer STEPS
//   dialog_driver wait-gone NAME.EXE SECONDS       (0: ends them at once)
//   dialog_driver wait-running NAME.EXE SECONDS
//   dialog_driver wait-window NAME.EXE SECONDS     (a visible window of that program)
//   dialog_driver close-at-once PROGRAM [ARGUMENTS...]
//
// STEPS holds one step a line, UTF-8: caption|text the window shows|button caption; the
// caption "*" stands for any.
// The run ends when every step was answered and no install.exe runs any more.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One line of the steps file. Caption and button must match exactly, including any & in a button's
// caption, while text may be any part of what the window shows.
struct Step {
    std::wstring caption;
    std::wstring text;
    std::wstring button;
};

// The first call measures and the second fills the buffer. The length is passed explicitly, so no
// terminating null is counted, and an empty text yields 0 and an empty result.
std::wstring FromUtf8(const std::string& text) {
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string ToUtf8(const std::wstring& text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::vector<Step> ReadSteps(const char* path) {
    std::vector<Step> steps;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // A leftover carriage return would become part of the button caption, and no button would
        // ever match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Splitting at the first and the last bar lets the text itself contain bars: "a|b|c|d"
        // gives a, "b|c" and d. With one bar or none both searches return the same value and the
        // line is skipped.
        auto first = line.find('|');
        auto last = line.rfind('|');
        if (line.empty() || first == last) {
            continue;
        }
        steps.push_back({FromUtf8(line.substr(0, first)),
                         FromUtf8(line.substr(first + 1, last - first - 1)),
                         FromUtf8(line.substr(last + 1))});
    }
    return steps;
}

// Asks the window itself: for controls of another process GetWindowText gives only the
// text they were created with.
std::wstring WindowText(HWND window) {
    // The timeout keeps a hung window from blocking the driver.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    // WM_GETTEXT wants room for the terminating null but does not count it in its result, hence
    // the extra character and the later resize.
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 1000, &copied);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Passed through the enumeration callbacks as their LPARAM. It refers to the step without owning
// it, so the step must outlive the search.
struct Found {
    const Step* step;
    HWND window = nullptr;
    HWND button = nullptr;
    std::wstring texts;
};

BOOL CALLBACK InspectChild(HWND child, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    auto text = WindowText(child);
    // Buttons are kept out of the collected texts, so a step cannot match on the caption of a
    // button.
    if (lstrcmpiW(className, L"Button") == 0) {
        if (text == found->step->button) {
            found->button = child;
        }
    } else {
        found->texts += text + L"\n";
    }
    return TRUE;
}

BOOL CALLBACK InspectTop(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    bool anyCaption = found->step->caption == L"*";
    // Visibility comes first because it is cheap, while reading a caption sends messages that may
    // each take a second to time out.
    if (!IsWindowVisible(window) || (!anyCaption && WindowText(window) != found->step->caption)) {
        return TRUE;
    }
    // Each window gets its own candidate; with a shared one the button of a rejected window could
    // be paired with the text of another.
    Found candidate{found->step, nullptr, nullptr, {}};
    EnumChildWindows(window, InspectChild, reinterpret_cast<LPARAM>(&candidate));
    if (candidate.texts.find(found->step->text) == std::wstring::npos) {
        found->texts += candidate.texts; // kept for the failure message
        return TRUE;
    }
    candidate.window = window;
    *found = candidate;
    // FALSE ends the enumeration at the first window that shows the text, even if its button was
    // not found; Answer then looks again.
    return FALSE;
}

// Looks about ten times a second, so 30 seconds are 300 rounds plus the time the searches take.
// With 0 seconds it fails without looking.
bool Answer(const Step& step, int seconds) {
    for (int tick = 0; tick < seconds * 10; ++tick) {
        Found found{&step, nullptr, nullptr, {}};
        EnumWindows(InspectTop, reinterpret_cast<LPARAM>(&found));
        if (found.window && found.button) {
            std::printf("answered \"%s\" with %s\n", ToUtf8(step.text).c_str(),
                        ToUtf8(step.button).c_str());
            // Tells the dialog what a click would tell it. Posted, not sent, because the handler
            // may open the next dialog and would not return until that one is closed.
            PostMessageW(found.window, WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(found.button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(found.button));
            // Gives the answered window time to close, so that a next step with a similar text
            // does not find it again.
            Sleep(300);
            return true;
        }
        // Only the last round prints what was seen, since earlier misses are normal while a window
        // is still to come.
        if (tick == seconds * 10 - 1) {
            std::printf("texts seen under that caption:\n%s\n", ToUtf8(found.texts).c_str());
        }
        Sleep(100);
    }
    std::printf("no window \"%s\" showing \"%s\" with a button \"%s\"\n",
                ToUtf8(step.caption).c_str(), ToUtf8(step.text).c_str(),
                ToUtf8(step.button).c_str());
    return false;
}

// Ends every process of that name, so that a failed run leaves nothing behind.
void EndAll(const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name) == 0) {
            // A process that may not be opened is passed over.
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
                TerminateProcess(process, 99);
                CloseHandle(process);
            }
        }
    }
    CloseHandle(snapshot);
}

int CountRunning(const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        count += lstrcmpiW(entry.szExeFile, name) == 0;
    }
    CloseHandle(snapshot);
    return count;
}

// Polls until no process of that name is left. On a timeout it ends the remaining ones and still
// returns false; 0 seconds skips the polling and goes straight there.
bool WaitGone(const wchar_t* name, int seconds) {
    for (int tick = 0; tick < seconds * 10; ++tick) {
        if (CountRunning(name) == 0) {
            return true;
        }
        Sleep(100);
    }
    std::printf("%s still runs\n", ToUtf8(name).c_str());
    EndAll(name);
    return false;
}

// The search that FindWindowOf shares with its caller: the program name goes in, found comes out.
struct WindowOf {
    const wchar_t* name;
    bool found = false;
};

// A window gives just a process id, so the id is looked up in a process snapshot to compare the
// program's name.
BOOL CALLBACK FindWindowOf(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowOf*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // Stopping at the first hit matters: the next entry would set found back to false.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !search->found;
         more = Process32NextW(snapshot, &entry)) {
        search->found =
            entry.th32ProcessID == owner && lstrcmpiW(entry.szExeFile, search->name) == 0;
    }
    CloseHandle(snapshot);
    return search->found ? FALSE : TRUE;
}

// Waits until a program of that name runs, with a visible window when window is set.
bool WaitRunning(const wchar_t* name, int seconds, bool window) {
    for (int tick = 0; tick < seconds * 10; ++tick) {
        // New in each round, so a window seen earlier cannot count.
        WindowOf search{name};
        if (window) {
            EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
        }
        if (window ? search.found : CountRunning(name) > 0) {
            return true;
        }
        Sleep(100);
    }
    std::printf("%s not seen\n", ToUtf8(name).c_str());
    return false;
}

// Starts argv[first] with the arguments after it.
bool Start(int argc, wchar_t** argv, int first, PROCESS_INFORMATION& process) {
    std::wstring commandLine;
    for (int i = first; i < argc; ++i) {
        // The quotes keep paths with blanks together; without a separate program name
        // CreateProcessW takes the first quoted part as the program.
        commandLine += L"\"" + std::wstring(argv[i]) + L"\" ";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("cannot start %s\n", ToUtf8(argv[first]).c_str());
        return false;
    }
    return true;
}

// Succeeds when each step was answered and no install.exe is left. The program's exit code is
// printed for the caller and does not affect the result.
int Run(int argc, wchar_t** argv) {
    auto steps = ReadSteps(ToUtf8(argv[2]).c_str());
    PROCESS_INFORMATION process{};
    if (!Start(argc, argv, 3, process)) {
        return 1;
    }
    for (const auto& step : steps) {
        if (!Answer(step, 30)) {
            EndAll(L"install.exe");
            return 1;
        }
    }
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("exit code %lu\n", code);
    // Checked by name, because an uninstall goes on in a second install.exe after the process
    // started here has ended.
    return WaitGone(L"install.exe", 30) ? 0 : 1;
}

struct Closing {
    DWORD processId;
    bool posted = false;
};

BOOL CALLBACK CloseIfOfProcess(HWND window, LPARAM data) {
    auto* closing = reinterpret_cast<Closing*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == closing->processId && IsWindowVisible(window)) {
        // One close is enough, so the enumeration ends here and posted stops the loop in
        // CloseAtOnce.
        PostMessageW(window, WM_CLOSE, 0, 0);
        closing->posted = true;
        return FALSE;
    }
    return TRUE;
}

// Closes the program's window the moment it shows, as an impatient user would; a posted
// close comes before the window's first timer tick. Succeeds when the program then ends.
int CloseAtOnce(int argc, wchar_t** argv) {
    PROCESS_INFORMATION process{};
    if (!Start(argc, argv, 2, process)) {
        return 1;
    }
    Closing closing{process.dwProcessId};
    // Polls without a real pause, because even a short sleep could let the first timer tick go by.
    // The limit on tries ends the loop if no window appears.
    for (int tries = 0; !closing.posted && tries < 100000; ++tries) {
        EnumWindows(CloseIfOfProcess, reinterpret_cast<LPARAM>(&closing));
        Sleep(0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        std::printf("still runs after its window was closed\n");
        TerminateProcess(process.hProcess, 99);
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("exit code %lu\n", code);
    // A program that ended before a window was seen is a failure too, since the close was never
    // tried.
    return closing.posted ? 0 : 1;
}

// Starts nothing and ends nothing: it answers the windows of a program that is already running or
// about to start, and stops at the first step that fails.
int AnswerAll(const wchar_t* stepsFile) {
    for (const auto& step : ReadSteps(ToUtf8(stepsFile).c_str())) {
        if (!Answer(step, 30)) {
            return 1;
        }
    }
    return 0;
}

} // namespace

// argc counts the driver's own name, so "wait-gone NAME 30" makes 4. Exit code 0 means success, 1
// that an expectation failed and 2 that the command line was not understood.
int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"answer") {
        return AnswerAll(argv[2]);
    }
    if (argc >= 4 && std::wstring(argv[1]) == L"run") {
        return Run(argc, argv);
    }
    if (argc == 4 && std::wstring(argv[1]) == L"wait-gone") {
        return WaitGone(argv[2], _wtoi(argv[3])) ? 0 : 1;
    }
    if (argc == 4 &&
        (std::wstring(argv[1]) == L"wait-running" || std::wstring(argv[1]) == L"wait-window")) {
        return WaitRunning(argv[2], _wtoi(argv[3]), std::wstring(argv[1]) == L"wait-window") ? 0
                                                                                             : 1;
    }
    if (argc >= 3 && std::wstring(argv[1]) == L"close-at-once") {
        return CloseAtOnce(argc, argv);
    }
    std::printf("usage: dialog_driver run STEPS PROGRAM [ARGUMENTS...] | answer STEPS | "
                "wait-gone NAME SECONDS | wait-running NAME SECONDS | wait-window NAME SECONDS | "
                "close-at-once PROGRAM [ARGUMENTS...]\n");
    return 2;
}
