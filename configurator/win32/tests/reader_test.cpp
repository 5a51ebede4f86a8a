// The window with a stand-in reader: the run script seeds the device registry with a VRN-418 on a
// COM port that leads to kardiv-readersim's pseudo-terminal; the test announces its arrival as
// the system would and works the reader through the window's buttons.
#include "caption_fit.h"
#include "device_broadcast.h"
#include "main_window_layout.h"
#include "modal_answers.h"
#include "wide_text.h"
#include "window_fixture.h"

#include <cstdlib>
#include <cstring>
#include <dbt.h>
#include <gtest/gtest.h>
#include <vector>

namespace kardiv {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t ReaderPath[] =
    L"\\\\?\\USB#VID_F0CA&PID_0418#KDVWIN01#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

void Broadcast(WPARAM event) {
    BroadcastDeviceInterface(ReaderPath, event);
}

// kardiv-readersim behind COM7, started through bash (Wine starts Unix programs too) for a
// bounded time, so that it ends by itself after the test; swipes at the times given, in
// milliseconds after its start.
bool StartSimulator(const std::string& swipes) {
    const std::string sim = std::getenv("KARDIV_READERSIM");
    const std::string link = std::getenv("KARDIV_COM7_LINK");
    // Nothing of it may hold the test's output open; timeout ends it after the test.
    std::wstring line =
        Wide("bash -c \"exec </dev/null >/dev/null 2>&1; exec timeout 45 '" + sim +
             "' --model VRN-418 --revision 0150 --swipe " + swipes + " --link '" + link + "'\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\bash", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::wstring port = WinePath(link);
    return PumpUntil(
        nullptr, [&] { return GetFileAttributesW(port.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5s);
}

class Win32ReaderTest : public Win32WindowFixture, public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("KARDIV_READERSIM") == nullptr ||
            std::getenv("KARDIV_COM7_LINK") == nullptr) {
            GTEST_SKIP() << "needs the stand-in reader and registry keys of run_window_tests.sh";
        }
        // The card swipes come once the reader is programmed and its monitor open.
        ASSERT_TRUE(StartSimulator("6000,7000,8000,9000,10000"));
    }
    std::wstring Caption() const {
        wchar_t text[128] = L"";
        GetWindowTextW(form.Handle(), text, 128);
        return text;
    }
    bool Synced() const { return Caption().find(L" Sincronizado") != std::wstring::npos; }
    bool Checked(std::string_view name) const {
        return SendMessageW(Child(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void PressWhenEnabled(std::string_view button) {
        ASSERT_TRUE(PumpUntil(&form, [&] { return IsWindowEnabled(Child(button)) != FALSE; }));
        Click(button);
    }
};

TEST_F(Win32ReaderTest, ReadBackAndProgramThroughTheButtons) {
    Broadcast(DBT_DEVICEARRIVAL);
    ASSERT_TRUE(PumpUntil(
        &form, [&] { return Text("SB_Prog") == L"Programa\r\n   VRN-418"; }, 5s));
    EXPECT_EQ(Caption(), L"Programador VRN-418 V1.5");

    PressWhenEnabled("SB_Read");
    EXPECT_TRUE(PumpUntil(
        &form, [&] { return Synced(); }, 5s))
        << "read back";

    Click("C_Tb");
    EXPECT_FALSE(Synced());
    PressWhenEnabled("SB_Prog");
    EXPECT_TRUE(PumpUntil(
        &form, [&] { return Synced(); }, 5s))
        << "programmed";
    EXPECT_EQ(form.Model().LastExchange, TF_VRN418::ExchangeOutcome::Done);
    Screenshot(form, "win32-reader");

    // The card monitor of a VCP reader: the window grows and shows the swipe's tracks.
    ASSERT_TRUE(Checked("RB_KDV_VCP"));
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Monitor"), 0), 0);
    EXPECT_EQ(Text("L_Status"), L"Monitor VCP Ativado");
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.bottom, Scaled(MonitorWindowHeight - MenuBarShare));
    EXPECT_TRUE(PumpUntil(
        &form, [&] { return Text("L_L1Read").size() > 1; }, 12s));
    Screenshot(form, "win32-monitor-vcp");
    for (const std::string& misfit : CaptionMisfits(form)) {
        ADD_FAILURE() << "with the monitor open: " << misfit;
    }
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Monitor"), 0), 0);

    {
        ModalAnswers answers(GetCurrentThreadId());
        PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Info"), 0), 0);
        ASSERT_TRUE(PumpUntil(
            &form, [&] { return !answers.Messages().empty(); }, 5s));
        EXPECT_EQ(answers.Messages()[0], L"Informações do leitor");
    }

    Broadcast(DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(PumpUntil(
        &form, [&] { return Text("SB_Prog") == L"       Leitor\r\nDesconectado"; }, 5s));
    EXPECT_FALSE(Synced());
}

} // namespace
} // namespace kardiv
