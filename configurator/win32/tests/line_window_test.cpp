// The line window opened from the main window's menu: its form refused empty, a line started on
// the sample script, the main window's reader buttons held while it runs, eight stand-ins on
// COM11 to COM18 announced at once (one silent, one pulled out mid-write), and closing the
// window ending the line as "Parar" does.
#include "U_Kardiv.h"
#include "device_broadcast.h"
#include "line_tally_text.h"
#include "line_window.h"
#include "unix_programs.h"
#include "wide_text.h"
#include "window_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it builds on.
#include <dbt.h>

namespace kardiv {
namespace {

// Readers are numbered 1 to 8 and the number is pasted in as one digit: 3 gives COM13 and the
// serial KDVLN03, so a count past 9 would break both patterns.
constexpr int Readers = 8;
// Silent and Pulled must differ and lie within 1 to Readers, since the last tally check counts on
// exactly two readers not finishing.
constexpr int Silent = 4;
constexpr int Pulled = 6;

std::wstring ReaderPath(int i) {
    return L"\\\\?\\USB#VID_F0CA&PID_0652#KDVLN0" + std::to_wstring(i) +
           L"#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
}

class Win32LineWindow : public Win32WindowFixture, public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& commands : commands_) {
            StartUnix("echo quit >'" + commands + "'");
        }
    }
    // The stand-in behind COM1i, taking its commands from a FIFO beside the port links; false
    // when its port did not come to open.
    bool StartReader(int i) {
        // Both variables must be set, as a std::string cannot be built from null; the test checks
        // them before calling.
        const std::string ports = std::getenv("KARDIV_LINE_PORTS");
        const std::string sim = std::getenv("KARDIV_READERSIM");
        const std::string commands = ports + "/../line-commands-" + std::to_string(i);
        std::string options = "--model 652";
        if (i == Silent) {
            options += " --no-echo";
        } else if (i == Pulled) {
            options += " --hangup-after 1";
        }
        if (!StartUnix("rm -f '" + commands + "' && mkfifo '" + commands +
                       "' && exec timeout -k 5 300 '" + sim + "' " + options + " --link '" + ports +
                       "/com1" + std::to_string(i) + "' <>'" + commands + "'")) {
            return false;
        }
        commands_.push_back(commands);
        const std::wstring port = L"\\\\.\\COM1" + std::to_wstring(i);
        return PumpUntil(&form, [&] { return PortOpens(port.c_str()); });
    }
    // The command is posted, so it runs inside the pumped message loop. Null means no line form
    // exists; one that never became visible still gives its handle.
    HWND Open() {
        PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Linha"), 0), 0);
        PumpUntil(&form,
                  [&] { return form.Line() != nullptr && IsWindowVisible(form.Line()->Handle()); });
        return form.Line() == nullptr ? nullptr : form.Line()->Handle();
    }
    static std::wstring LineText(HWND line, int id) {
        wchar_t text[512] = L"";
        GetDlgItemTextW(line, id, text, 512);
        return text;
    }
    // The click is handled before SendMessageW returns; pumping then delivers what it posted, so
    // callers can check the result at once.
    void Press(HWND line, int id) {
        SendMessageW(GetDlgItem(line, id), BM_CLICK, 0, 0);
        PumpPending(&form);
    }

private:
    std::vector<std::string> commands_; // the stand-ins' FIFOs
};

TEST_F(Win32LineWindow, StartsFromTheMenuAndStopsWhenClosed) {
    HWND line = Open();
    ASSERT_NE(line, nullptr);
    wchar_t title[64] = L"";
    GetWindowTextW(line, title, 64);
    EXPECT_EQ(std::wstring(title), L"Linha de produção");
    EXPECT_EQ(LineText(line, StartButton), L"Iniciar");
    EXPECT_EQ(LineText(line, StopButton), L"Parar");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(line, StartButton)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(line, StopButton)));

    // Without a script the form is refused in words, and nothing starts.
    Press(line, StartButton);
    EXPECT_FALSE(form.Line()->Model().Running());
    EXPECT_FALSE(LineText(line, RefusalText).empty());

    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path record = std::filesystem::path(temp) / L"kardiv-line-test.sqlite";
    // A run stopped by an ASSERT leaves its record behind; removing a file that is absent is no
    // error.
    std::filesystem::remove(record);
    SetDlgItemTextW(line, ScriptField, WinePath(KARDIV_SAMPLES_DIR "/hid-english.tvk").c_str());
    SetDlgItemTextW(line, RecordField, record.wstring().c_str());
    SetDlgItemTextW(line, StationField, L"bancada");
    SetDlgItemTextW(line, LotField, L"L-9");
    SetDlgItemTextW(line, OperatorField, L"Ana");
    Press(line, StartButton);
    ASSERT_TRUE(form.Line()->Model().Running()) << form.Line()->Model().Refusal();
    EXPECT_TRUE(LineText(line, RefusalText).empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(line, StartButton)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(line, StopButton)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(line, ScriptField)));
    EXPECT_TRUE(form.Model().LineRunning());
    EXPECT_FALSE(IsWindowEnabled(Child("SB_Prog")));
    EXPECT_EQ(Text("SB_Prog"), Wide(LineRunningCaption));

    if (std::getenv("KARDIV_READERSIM") != nullptr && std::getenv("KARDIV_LINE_PORTS") != nullptr) {
        // Two loops, so that all eight ports open before the first arrival is announced.
        for (int i = 1; i <= Readers; ++i) {
            ASSERT_TRUE(StartReader(i)) << i;
        }
        for (int i = 1; i <= Readers; ++i) {
            BroadcastDeviceInterface(ReaderPath(i), DBT_DEVICEARRIVAL);
        }
        // Each reader must reach one of three ends: 6 done, 1 failed and 1 interrupted add up to
        // 8. If some never do, the tally is printed.
        ASSERT_TRUE(PumpUntil(&form, [&] {
            const LineTally tally = form.Line()->Model().View().tally;
            return tally.done + tally.failed + tally.interrupted == Readers;
        })) << TallyText(form.Line()->Model().View().tally);
        const LineView view = form.Line()->Model().View();
        ASSERT_EQ(view.tiles.size(), static_cast<std::size_t>(Readers));
        for (const LineTile& tile : view.tiles) {
            SCOPED_TRACE(tile.socket + " " + tile.serial);
            EXPECT_EQ(tile.model, "VRK-652");
            // Tiles are matched by serial, so their order does not matter: KDVLN04 must fail,
            // KDVLN06 be interrupted and the others be done.
            const SocketState wanted =
                tile.serial == "KDVLN0" + std::to_string(Silent)   ? SocketState::Failed
                : tile.serial == "KDVLN0" + std::to_string(Pulled) ? SocketState::Interrupted
                                                                   : SocketState::Done;
            EXPECT_EQ(tile.state, wanted);
        }
        EXPECT_EQ(view.tally.done, Readers - 2);
    }
    Screenshot(form, line, "line-window");

    // The line may end after WM_CLOSE has returned, hence the wait. The window must be hidden
    // rather than destroyed, as its handle and model are read below.
    SendMessageW(line, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil(&form, [&] { return !form.Model().LineRunning(); }));
    EXPECT_FALSE(IsWindowVisible(line));
    EXPECT_FALSE(form.Line()->Model().Running());
    EXPECT_TRUE(form.Line()->Model().End().has_value());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(line, StartButton)));
    std::filesystem::remove(record);
}

} // namespace
} // namespace kardiv
