// The window with a stand-in reader: the run script seeds the device registry with a VRN-418 on a
// COM port that leads to kardiv-readersim's pseudo-terminal; the test announces its arrival as
// the system would and works the reader through the window's buttons.
#include "caption_fit.h"
#include "device_broadcast.h"
#include "main_window_layout.h"
#include "modal_answers.h"
#include "unix_programs.h"
#include "wide_text.h"
#include "window_fixture.h"

#include <cstdlib>
#include <cstring>
#include <dbt.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kardiv {
namespace {

constexpr wchar_t ReaderPath[] =
    L"\\\\?\\USB#VID_F0CA&PID_0418#KDVWIN01#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

void Broadcast(WPARAM event) {
    BroadcastDeviceInterface(ReaderPath, event);
}

// Where the test's commands to kardiv-readersim go: a FIFO in the Wine prefix, beside its
// dosdevices folder.
std::string SimulatorCommands() {
    const std::filesystem::path link = std::getenv("KARDIV_COM7_LINK");
    return (link.parent_path().parent_path() / "readersim-commands").generic_string();
}

// kardiv-readersim behind COM7, taking its commands ("swipe", "quit") from the FIFO; should the
// test never say quit, timeout ends it once the run's own time is up, killing it should the end
// not take.
bool StartSimulator() {
    const std::string sim = std::getenv("KARDIV_READERSIM");
    const std::string link = std::getenv("KARDIV_COM7_LINK");
    const std::string commands = SimulatorCommands();
    // Opened for reading and writing, the FIFO neither blocks its opening nor ever reaches its end.
    if (!StartUnix(
            "rm -f '" + commands + "' && mkfifo '" + commands + "' && exec timeout -k 5 300 '" +
            sim + "' --model VRN-418 --revision 0150 --link '" + link + "' <>'" + commands + "'")) {
        return false;
    }
    return PumpUntil(nullptr, [] { return PortOpens(L"\\\\.\\COM7"); });
}

bool TellSimulator(const std::string& command) {
    return StartUnix("echo " + command + " >'" + SimulatorCommands() + "'");
}

class Win32ReaderTest : public Win32WindowFixture, public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("KARDIV_READERSIM") == nullptr ||
            std::getenv("KARDIV_COM7_LINK") == nullptr) {
            GTEST_SKIP() << "needs the stand-in reader and registry keys of run_window_tests.sh";
        }
        ASSERT_TRUE(StartSimulator());
    }
    void TearDown() override {
        if (std::getenv("KARDIV_READERSIM") != nullptr) {
            TellSimulator("quit");
        }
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
    ASSERT_TRUE(PumpUntil(&form, [&] { return Text("SB_Prog") == L"Programa\r\n   VRN-418"; }));
    EXPECT_EQ(Caption(), L"Programador VRN-418 V1.5");

    PressWhenEnabled("SB_Read");
    EXPECT_TRUE(PumpUntil(&form, [&] { return Synced(); })) << "read back";

    Click("C_Tb");
    EXPECT_FALSE(Synced());
    PressWhenEnabled("SB_Prog");
    EXPECT_TRUE(PumpUntil(&form, [&] { return Synced(); })) << "programmed";
    EXPECT_EQ(form.Model().LastExchange, TF_VRN418::ExchangeOutcome::Done);
    Screenshot(form, "win32-reader");

    // The card monitor of a VCP reader: the window grows and shows the swipe's tracks.
    ASSERT_TRUE(Checked("RB_KDV_VCP"));
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Monitor"), 0), 0);
    EXPECT_EQ(Text("L_Status"), L"Monitor VCP Ativado");
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.bottom, Scaled(MonitorWindowHeight - MenuBarShare));
    ASSERT_TRUE(TellSimulator("swipe"));
    EXPECT_TRUE(PumpUntil(&form, [&] { return Text("L_L1Read").ends_with(L"?"); }));
    // The lines grow as the bytes come in, the window widening with them: each shows whole.
    EXPECT_EQ(ChangedByARepaint("win32-monitor-vcp"), "");
    for (const std::string& misfit : CaptionMisfits(form)) {
        ADD_FAILURE() << "with the monitor open: " << misfit;
    }
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Monitor"), 0), 0);

    {
        ModalAnswers answers(GetCurrentThreadId());
        PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Info"), 0), 0);
        ASSERT_TRUE(PumpUntil(&form, [&] { return !answers.Messages().empty(); }));
        EXPECT_EQ(answers.Messages()[0], L"Informações do leitor");
    }

    Broadcast(DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(
        PumpUntil(&form, [&] { return Text("SB_Prog") == L"       Leitor\r\nDesconectado"; }));
    EXPECT_FALSE(Synced());
}

// From the keyboard alone: Shift+Tab round to Le, Space reads the reader back, and once the
// buttons are enabled again Space reads again, the focus back on Le.
TEST_F(Win32ReaderTest, LeReadsAgainFromTheKeyboard) {
    Broadcast(DBT_DEVICEARRIVAL);
    ASSERT_TRUE(PumpUntil(&form, [&] { return Text("SB_Prog") == L"Programa\r\n   VRN-418"; }));
    ASSERT_TRUE(PumpUntil(&form, [&] { return IsWindowEnabled(Child("SB_Read")) != FALSE; }));
    SetForegroundWindow(form.Handle());
    SetFocus(Child("SB_Swap"));
    ASSERT_TRUE(TypeKey(VK_TAB, true));
    ASSERT_EQ(Focused(), "SB_Read");
    for (const char* time : {"first", "again"}) {
        SCOPED_TRACE(time);
        form.Model().LastExchange = TF_VRN418::ExchangeOutcome::None;
        EXPECT_TRUE(TypeKey(VK_SPACE));
        EXPECT_EQ(form.Model().LastExchange, TF_VRN418::ExchangeOutcome::Done);
        EXPECT_TRUE(Synced());
        ASSERT_TRUE(PumpUntil(&form, [&] { return IsWindowEnabled(Child("SB_Read")) != FALSE; }));
        EXPECT_EQ(Focused(), "SB_Read");
    }
    Broadcast(DBT_DEVICEREMOVECOMPLETE);
    PumpUntil(&form, [&] { return Text("SB_Prog") == L"       Leitor\r\nDesconectado"; });
}

} // namespace
} // namespace kardiv
