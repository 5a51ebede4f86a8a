// The window at the display's scale and on a monitor of another scale: the fonts, the window's
// size and the card monitor's widening follow the scale, and the information and About windows
// grow with their fonts. The window tests run at 96, 120 and 144 DPI; Wine has one monitor and
// never moves a window to another scale, so the test sends the window the system's notice itself.
#include "info_windows.h"
#include "main_window_layout.h"
#include "wide_text.h"
#include "window_dpi.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace kardiv {
namespace {

// The monitor widens the window by this many design pixels at a time, once per byte shown.
constexpr int MonitorStep = 34;

RECT PlaceIn(HWND child, HWND main) {
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

LOGFONTW FaceOf(HWND window) {
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof face, &face);
    return face;
}

// The single-line size of a window's text in the font it draws with.
SIZE TextSize(HWND window) {
    wchar_t text[256] = L"";
    const int length = GetWindowTextW(window, text, 256);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    RECT box{0, 0, 0, 0};
    DrawTextW(dc, text, length, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{box.right, box.bottom};
}

class Win32DpiTest : public Win32WindowFixture, public ::testing::Test {
protected:
    // Every visible control the client area reaches into lies wholly inside it. Not the photo,
    // which slides in from beyond the edge as the monitor widens the window, nor the monitor's
    // lines, which wait below it until the monitor opens.
    void ExpectControlsInside(const char* state) {
        SCOPED_TRACE(state);
        RECT client{};
        GetClientRect(form.Handle(), &client);
        for (const Control* control : form.Model().Controls().InOrder()) {
            HWND child = Child(control->name);
            if (child == nullptr || !IsWindowVisible(child) ||
                control->kind == ControlKind::Picture) {
                continue;
            }
            const RECT place = PlaceIn(child, form.Handle());
            RECT within{};
            if (IntersectRect(&within, &place, &client) && !EqualRect(&within, &place)) {
                ADD_FAILURE() << control->name << " at " << Describe(place) << " is cut by "
                              << Describe(client);
            }
        }
    }
    void ChangeDpi(int dpi, const RECT& suggested) {
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        PumpPending(&form);
    }
};

// As when the window is dragged to a monitor of half as much again the scale, and back.
TEST_F(Win32DpiTest, FontsAndSizesFollowTheMonitorsScale) {
    ExpectControlsInside("at start");
    const int start = WindowDpi(form.Handle());
    const LOGFONTW controlsFace = FaceOf(Child("C_Ta"));
    const LOGFONTW boldFace = FaceOf(Child("L_Ta"));
    for (const int dpi : {start * 3 / 2, start}) {
        SCOPED_TRACE(dpi);
        // At the work area's corner, so that the screenshot holds the whole of the larger window.
        RECT frame{};
        GetWindowRect(form.Handle(), &frame);
        RECT desktop{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
        const RECT suggested{desktop.left, desktop.top,
                             desktop.left + MulDiv(frame.right - frame.left, dpi, start),
                             desktop.top + MulDiv(frame.bottom - frame.top, dpi, start)};
        ChangeDpi(dpi, suggested);
        EXPECT_NEAR(FaceOf(Child("C_Ta")).lfHeight, MulDiv(controlsFace.lfHeight, dpi, start), 1);
        EXPECT_NEAR(FaceOf(Child("L_Ta")).lfHeight, MulDiv(boldFace.lfHeight, dpi, start), 1);
        EXPECT_EQ(FaceOf(Child("E_DiG1")).lfHeight, FaceOf(Child("C_Ta")).lfHeight);
        GetWindowRect(form.Handle(), &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        RECT client{};
        GetClientRect(form.Handle(), &client);
        EXPECT_GE(client.right, ScaleToDpi(NormalWindowWidth, dpi));
        EXPECT_GE(client.bottom, ScaleToDpi(NormalWindowHeight - MenuBarShare, dpi));
        const Control& read = form.Model().Controls()["SB_Read"];
        const RECT place = PlaceIn(Child("SB_Read"), form.Handle());
        EXPECT_EQ(place.left, ScaleToDpi(read.left, dpi));
        EXPECT_EQ(place.right - place.left, ScaleToDpi(read.width, dpi));
        EXPECT_EQ(place.bottom - place.top, ScaleToDpi(read.height, dpi));
        ExpectControlsInside(dpi == start ? "back" : "on the other monitor");
        if (dpi != start) {
            Screenshot(form, "win32-dpi-changed");
        }
    }
}

// A track 1 of the longest kind, shown a byte at a time as the monitor receives it: the window
// widens by the line's width in design pixels, whatever the scale, and stays on the screen.
TEST_F(Win32DpiTest, LongTrackLineWidensTheWindowByItsDesignWidth) {
    const std::string track =
        "%B4000123456789010^PORTADOR DO CARTAO/TESTE^2912101000000000000000000000000000?";
    form.Model().OpenMonitorLayout();
    Control& line = form.Model().Controls()["L_L1Read"];
    for (std::size_t shown = 1; shown <= track.size(); ++shown) {
        line.caption = track.substr(0, shown);
        form.Model().Monitor().FitMonitorWidth();
        form.Refresh();
    }
    PumpPending(&form);
    const RECT drawn = PlaceIn(Child("L_L1Read"), form.Handle());
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_GE(client.right, drawn.right);
    // At most two steps wider than the line needs.
    EXPECT_LE(client.right, drawn.right + Scaled(2 * MonitorStep) + 2);
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    EXPECT_LE(frame.right - frame.left, desktop.right - desktop.left);
    ExpectControlsInside("the monitor open");
    Screenshot(form, "win32-monitor-long-track");
}

// What the information and About windows' labels need of their room, found while they are open.
std::vector<std::string> labelMisfits;
int modalsSeen = 0;

BOOL CALLBACK CheckLabel(HWND child, LPARAM modal) {
    wchar_t kind[16] = L"";
    GetClassNameW(child, kind, 16);
    if (lstrcmpiW(kind, L"STATIC") != 0) {
        return TRUE;
    }
    wchar_t text[256] = L"";
    GetWindowTextW(child, text, 256);
    const SIZE needs = TextSize(child);
    RECT room{};
    GetClientRect(child, &room);
    if (needs.cx > room.right || needs.cy > room.bottom) {
        labelMisfits.push_back("\"" + Utf8(text) + "\" needs " + std::to_string(needs.cx) + "x" +
                               std::to_string(needs.cy) + ", has " + std::to_string(room.right) +
                               "x" + std::to_string(room.bottom));
    }
    RECT client{};
    GetClientRect(reinterpret_cast<HWND>(modal), &client);
    const RECT place = PlaceIn(child, reinterpret_cast<HWND>(modal));
    RECT within{};
    IntersectRect(&within, &place, &client);
    if (!EqualRect(&within, &place)) {
        labelMisfits.push_back("\"" + Utf8(text) + "\" lies outside its window");
    }
    return TRUE;
}

BOOL CALLBACK FindModal(HWND window, LPARAM found) {
    wchar_t kind[16] = L"";
    GetClassNameW(window, kind, 16);
    if (IsWindowVisible(window) &&
        (std::wstring(kind) == L"TF_Info" || std::wstring(kind) == L"TF_Sobre")) {
        *reinterpret_cast<HWND*>(found) = window;
    }
    return TRUE;
}

// A thread timer, ticking within the modal window's own message loop.
void CALLBACK InspectModal(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND modal = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&modal));
    if (modal == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    ++modalsSeen;
    EnumChildWindows(modal, CheckLabel, reinterpret_cast<LPARAM>(modal));
    PostMessageW(modal, WM_CLOSE, 0, 0);
}

TEST_F(Win32DpiTest, InformationAndAboutTextsShowWhole) {
    TF_Info info;
    info.L_COM = "USB Serial Device (COM7)";
    info.L_Track = "Leitor Trilhas 1,2,3";
    info.L_FW = "Versão Fw = 01.50";
    info.L_SN = "SN = 20231115A0017";
    labelMisfits.clear();
    modalsSeen = 0;
    SetTimer(nullptr, 0, 200, InspectModal);
    ShowInfoWindowModal(form.Handle(), info);
    SetTimer(nullptr, 0, 200, InspectModal);
    ShowAboutWindowModal(form.Handle(), form.Model().F_Sobre());
    EXPECT_EQ(modalsSeen, 2);
    for (const std::string& misfit : labelMisfits) {
        ADD_FAILURE() << misfit;
    }
}

} // namespace
} // namespace kardiv
