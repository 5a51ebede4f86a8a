// The line window opened from the main window's menu: its form refused empty, a line started on
// the sample script with no reader yet, the main window's reader buttons held while it runs,
// and closing the window ending the line as "Parar" does.
#include "U_Kardiv.h"
#include "line_window.h"
#include "wide_text.h"
#include "window_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

class Win32LineWindow : public Win32WindowFixture, public ::testing::Test {
protected:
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
    void Press(HWND line, int id) {
        SendMessageW(GetDlgItem(line, id), BM_CLICK, 0, 0);
        PumpPending(&form);
    }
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
    Screenshot(form, line, "line-window");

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
