// Kardiv.exe as separate processes: one copy per executable name.
#include "single_instance_win32.h"
#include "window_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

class Copy {
public:
    explicit Copy(const std::wstring& program, const std::wstring& arguments = L"") {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        started_ = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != FALSE;
    }
    ~Copy() {
        if (!started_) {
            return;
        }
        if (HWND window = Window()) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0) {
            // TerminateProcess only starts the end: a copy still there would be the next test's
            // first copy of that name.
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, static_cast<DWORD>(EventWait.count()));
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    bool Started() const { return started_; }
    // Stops and restarts the copy's main thread: a window that does not answer.
    void Suspend() const { SuspendThread(process_.hThread); }
    void Resume() const { ResumeThread(process_.hThread); }
    HWND Window() const { return FindVisibleWindowOfProcess(process_.dwProcessId); }
    bool WaitForWindow() const {
        return PumpUntil(nullptr, [this] { return Window() != nullptr; });
    }
    // The exit code, or -1 while it still runs after the wait.
    int WaitForExit(std::chrono::milliseconds limit = EventWait) const {
        if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) !=
            WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// One child of a message box: its static control's text, when it has one, into *found. A
// function of its own, as a lambda does not convert to the x86 calling convention of the callback.
BOOL CALLBACK TakeStaticText(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (std::wstring(name) == L"Static" && GetWindowTextLengthW(child) > 0) {
        std::wstring& out = *reinterpret_cast<std::wstring*>(found);
        out.resize(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1);
        out.resize(static_cast<std::size_t>(
            GetWindowTextW(child, out.data(), static_cast<int>(out.size()))));
    }
    return TRUE;
}

// The text of the message box a copy shows (its static control's).
std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, TakeStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::wstring Program() {
    return WinePath(KARDIV_EXE);
}

// A copy of the program under another file name.
std::wstring Renamed(const std::wstring& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "kardiv-renamed";
    fs::create_directories(folder);
    const fs::path copy = folder / name;
    fs::copy_file(Program(), copy, fs::copy_options::overwrite_existing);
    return copy.wstring();
}

// A program without a console shows its version and its usage in a box; the version ends with 0.
TEST(Win32Instance, VersionAndUsageInABox) {
    const struct {
        const wchar_t* arguments;
        const wchar_t* text;
        int status;
    } cases[] = {{L"--version", L"Kardiv 1.5", 0},
                 {L"--vid=F0CA --version", L"Kardiv 1.5", 0},
                 {L"--vid zz", L"Uso: Kardiv.exe [--vid HHHH] [--version]", 2}};
    for (const auto& c : cases) {
        Copy copy(Program(), c.arguments);
        ASSERT_TRUE(copy.Started());
        ASSERT_TRUE(copy.WaitForWindow()) << c.arguments;
        EXPECT_EQ(BoxText(copy.Window()), c.text);
        PostMessageW(copy.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(copy.WaitForExit(), c.status) << c.arguments;
    }
}

TEST(Win32Instance, SecondStartRestoresTheMinimisedFirstAndEnds) {
    Copy first(Program());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForWindow());
    HWND window = first.Window();
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil(nullptr, [&] { return IsIconic(window) != FALSE; }));

    Copy second(Program());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_TRUE(PumpUntil(nullptr, [&] { return IsIconic(window) == FALSE; }));
    EXPECT_TRUE(IsWindowVisible(window));
}

// A first copy that does not answer the request: the second copy says so in a box and ends with
// a failure code, without a window of its own; the first copy is left as it was.
TEST(Win32Instance, SecondStartReportsAFirstCopyThatDoesNotAnswer) {
    Copy first(Program());
    ASSERT_TRUE(first.WaitForWindow());
    HWND window = first.Window();
    first.Suspend();
    Copy second(Program());
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(PumpUntil(nullptr, [&] { return second.Window() != nullptr; }));
    EXPECT_EQ(BoxText(second.Window()), L"O Kardiv já está aberto, mas não respondeu ao pedido "
                                        L"para voltar para a frente. Aguarde e tente de novo, ou "
                                        L"feche a cópia que está aberta.");
    PostMessageW(second.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(second.WaitForExit(), 1);
    first.Resume();
    EXPECT_EQ(first.Window(), window);
}

TEST(Win32Instance, NameComparedWithoutCaseOnly) {
    struct Case {
        const wchar_t* name;
        bool sameProgram;
    };
    for (const Case c : {Case{L"KARDIV.EXE", true}, Case{L"Kardiv2.exe", false}}) {
        SCOPED_TRACE(std::filesystem::path(c.name).string());
        Copy first(Renamed(c.name));
        ASSERT_TRUE(first.WaitForWindow());
        Copy second(Program());
        if (c.sameProgram) {
            EXPECT_EQ(second.WaitForExit(), 0);
        } else {
            EXPECT_TRUE(second.WaitForWindow()) << "runs beside the other";
            EXPECT_EQ(second.WaitForExit(std::chrono::milliseconds(0)), -1);
        }
    }
}

} // namespace
} // namespace kardiv
