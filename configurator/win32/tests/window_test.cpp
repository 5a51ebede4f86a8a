#include "control_rects.h"
#include "control_texts.h"
#include "main_window_layout.h"
#include "modal_answers.h"
#include "script_file.h"
#include "watch_faults.h"
#include "wide_text.h"
#include "win32_services.h"
#include "window_fixture.h"

#include <algorithm>
#include <commctrl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

using namespace std::chrono_literals;

// Keeps the thread's hint window in the HWND that found points to.
BOOL CALLBACK FindHintWindow(HWND window, LPARAM found) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == TOOLTIPS_CLASSW) {
        *reinterpret_cast<HWND*>(found) = window;
    }
    return TRUE;
}

class Win32WindowTest : public Win32WindowFixture, public ::testing::Test {
protected:
    bool Checked(std::string_view name) const {
        return SendMessageW(Child(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::wstring MenuText(std::string_view name) const {
        wchar_t text[128] = L"";
        GetMenuStringW(GetMenu(form.Handle()), Id(name), text, 128, MF_BYCOMMAND);
        return text;
    }
    bool MenuEnabled(std::string_view name) const {
        const UINT state = GetMenuState(GetMenu(form.Handle()), Id(name), MF_BYCOMMAND);
        return (state & (MF_DISABLED | MF_GRAYED)) == 0;
    }
};

TEST_F(Win32WindowTest, StartShowsTheNoReaderState) {
    wchar_t caption[128] = L"";
    GetWindowTextW(form.Handle(), caption, 128);
    EXPECT_STREQ(caption, L"Programador KDV V1.5");
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, Scaled(NormalWindowWidth));
    EXPECT_EQ(client.bottom, Scaled(NormalWindowHeight - MenuBarShare));
    EXPECT_EQ(Text("SB_Prog"), L"       Leitor\r\nDesconectado");
    {
        // Looked at before a window handles a message, and so before TimerProg's first tick: on a
        // loaded machine that tick may come before the fixture's window is looked at.
        MainForm fresh;
        ASSERT_TRUE(fresh.Start(LockKeys{}, 0xF0CA, SW_SHOWNORMAL, {}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(fresh.Handle(), Id("SB_Prog"))));
        DestroyWindow(fresh.Handle());
        // The quit its end leaves behind would end this test's boxes at once.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    EXPECT_FALSE(MenuEnabled("MI_Monitor"));
    EXPECT_EQ(MenuText("MI_Monitor"), L"Ativa Monitor\tF2");
    EXPECT_EQ(MenuText("MI_Manual"), L"Manual\tF1");
    EXPECT_TRUE(Checked("RB_KDV_HID"));
    // A hidden group hides its controls, though they are the window's children.
    EXPECT_FALSE(IsWindowVisible(Child("GB_KBD")));
    EXPECT_FALSE(IsWindowVisible(Child("RB_KBD_HID")));
    EXPECT_EQ(Text("GB_Delimiter"), L"Configuração dos Delimitadores Adicionais");
    Screenshot(form, "win32-start");
    // The pictures come from the program's resources, each once it is first in view: hidden, or
    // beyond the window's edge as the photo is until the monitor widens the window.
    for (const char* picture : {"I_VRN418", "I_VRK652", "I_EUA", "I_MAC"}) {
        Control& control = form.Model().Controls()[picture];
        EXPECT_EQ(SendMessageW(Child(picture), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << picture;
        const Control before = control;
        control.visible = true;
        control.left = 0;
        form.Refresh();
        EXPECT_NE(SendMessageW(Child(picture), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << picture;
        control = before;
        form.Refresh();
    }
    // The hints, registered once the window has been drawn: one per control that has one.
    HWND hints = nullptr;
    PumpUntil(&form, [&] {
        hints = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindHintWindow, reinterpret_cast<LPARAM>(&hints));
        return hints != nullptr;
    });
    ASSERT_NE(hints, nullptr);
    const auto& order = form.Model().Controls().InOrder();
    EXPECT_EQ(SendMessageW(hints, TTM_GETTOOLCOUNT, 0, 0),
              std::count_if(order.begin(), order.end(), [&](const Control* control) {
                  return !control->hint.empty() && Child(control->name) != nullptr;
              }));
    // TimerProg, running from the start, enables the buttons half a second later.
    EXPECT_TRUE(PumpUntil(&form, [&] { return IsWindowEnabled(Child("SB_Prog")) != FALSE; }));
    EXPECT_EQ(Text("SB_Prog"), L"       Leitor\r\nDesconectado");
}

TEST_F(Win32WindowTest, ControlsKeepTheModelsPlacesAndSizes) {
    const ControlSet& controls = form.Model().Controls();
    auto placeOf = [&](HWND child) {
        RECT box{};
        GetWindowRect(child, &box);
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&box), 2);
        return box;
    };
    // What the Linux window's test writes too: a comparison of the two lists follows this test.
    ControlRectsFile rects(ScreenshotFolder() + "/win32-control-rects.txt");
    for (const Control* control : controls.InOrder()) {
        if (HWND child = Child(control->name)) {
            const RECT box = placeOf(child);
            const Control* parent = controls.Find(control->parent);
            const RECT origin = parent != nullptr && parent->kind == ControlKind::GroupBox
                                    ? placeOf(Child(parent->name))
                                    : RECT{};
            rects.Add(*control, box.left - origin.left, box.top - origin.top, box.right - box.left,
                      box.bottom - box.top);
        }
    }
    EXPECT_TRUE(rects.Good());
    for (const Control* control : controls.InOrder()) {
        HWND child = Child(control->name);
        if (child == nullptr || control->width <= 0 || control->height <= 0 ||
            control->kind == ControlKind::ComboBox) {
            continue;
        }
        const RECT box = placeOf(child);
        EXPECT_EQ(box.right - box.left, Scaled(control->width)) << control->name;
        EXPECT_EQ(box.bottom - box.top, Scaled(control->height)) << control->name;
        // Within a group every control keeps its place relative to the group's first one.
        const Control* parent = controls.Find(control->parent);
        if (parent == nullptr || parent->kind == ControlKind::Window) {
            EXPECT_EQ(box.left, Scaled(control->left)) << control->name;
            EXPECT_EQ(box.top, Scaled(control->top)) << control->name;
            continue;
        }
        const RECT group = placeOf(Child(parent->name));
        EXPECT_EQ(box.left - group.left - Scaled(control->left), Scaled(GroupInsetLeft))
            << control->name;
        EXPECT_GT(box.top - group.top - Scaled(control->top), 0) << control->name;
    }
}

// A read-back's raw bytes show by their names, as in the Linux window: the list of texts written
// here is compared with the one its test writes.
TEST_F(Win32WindowTest, ReadBackBytesShowByTheirNames) {
    PutReadBackBytesIntoFields(form.Model().Controls());
    form.Refresh();
    EXPECT_EQ(Text("E_DiG1"), L"<C7>");
    EXPECT_EQ(Text("E_DfG1"), L"A<01>");
    EXPECT_EQ(Text("E_DiT21"), L"\u00C7");
    EXPECT_EQ(Text("E_DfT32"), L"<FF><80>");
    Screenshot(form, "win32-read-back-bytes");
    ControlTextsFile texts(ScreenshotFolder() + "/win32-control-texts.txt");
    for (const Control* control : form.Model().Controls().InOrder()) {
        if (Child(control->name) != nullptr) {
            texts.Add(*control, Utf8(Text(control->name)));
        }
    }
    EXPECT_TRUE(texts.Good());
}

// The swap button's picture as the button paints it now, without its frame.
std::vector<COLORREF> ButtonPixels(HWND button) {
    RECT area{};
    GetClientRect(button, &area);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, area.right, area.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    constexpr int Frame = 3;
    for (int y = Frame; y < area.bottom - Frame; ++y) {
        for (int x = Frame; x < area.right - Frame; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return pixels;
}

TEST_F(Win32WindowTest, SwapButtonGreysItsPictureWhileDisabled) {
    auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 60; };
    auto ink = [](COLORREF c) { return GetRValue(c) < 0xB8 && GetGValue(c) < 0xB8; };
    std::vector<COLORREF> shown = ButtonPixels(Child("SB_Swap"));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), blue)) << "the arrows in colour";

    // As the card monitor locks the sequence group.
    form.Model().Controls()["GB_Seq"].enabled = false;
    form.Refresh();
    ASSERT_FALSE(IsWindowEnabled(Child("SB_Swap")));
    shown = ButtonPixels(Child("SB_Swap"));
    EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), blue));
    // The arrows still show, in grey, on the window's grey: not one flat square.
    const auto arrows = std::count_if(shown.begin(), shown.end(), ink);
    EXPECT_GT(arrows, 50);
    EXPECT_LT(arrows, static_cast<long>(shown.size()) / 2);
    Screenshot(form, "win32-swap-disabled");
}

// A label whose text changes shows the whole of it as soon as the window has drawn what it had
// to, as a repaint of the whole window then shows it: the sentinels' labels, which grow and move
// left as the mode changes (the card monitor's lines: the reader test).
TEST_F(Win32WindowTest, ChangedLabelsShowWholeWithoutARepaint) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"sentinels-on", [&] { Click("C_DLP"); }},
        {"sentinels-off", [&] { Click("C_DLP"); }},
    };
    SetForegroundWindow(form.Handle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(ChangedByARepaint(std::string("win32-labels-") + c.what), "");
    }
}

// The box around the pixels of a width by height picture in dc that are blue, as the swap
// button's arrows are.
RECT BlueBox(HDC dc, int width, int height) {
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (GetBValue(c) > GetRValue(c) + 60) {
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// The swap button's arrows take as much of the button at every scale as at the design's: the
// picture grows with the button.
TEST_F(Win32WindowTest, SwapButtonPictureFollowsTheScale) {
    HBITMAP picture = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), L"SB_Swap", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(picture, nullptr);
    BITMAP size{};
    GetObjectW(picture, sizeof size, &size);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const RECT design = BlueBox(dc, size.bmWidth, size.bmHeight);
    SelectObject(dc, old);
    DeleteObject(picture);

    HWND button = Child("SB_Swap");
    RECT area{};
    GetClientRect(button, &area);
    HDC screen = GetDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(screen, area.right, area.bottom);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, canvas);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const RECT shown = BlueBox(dc, area.right, area.bottom);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    EXPECT_EQ(area.right, Scaled(36));
    EXPECT_NEAR(shown.right - shown.left, Scaled(design.right - design.left), 2);
    EXPECT_NEAR(shown.bottom - shown.top, Scaled(design.bottom - design.top), 2);
    Screenshot(form, "win32-swap-button");
}

TEST_F(Win32WindowTest, DelimiterCapturedFromAKeyPress) {
    PickEntry("CB_Deli", L"Usuário");
    ASSERT_TRUE(form.Model().Config().UserDelimiterMode);
    Press("E_DfT11");
    PostKey("E_DfT11", VK_RETURN);
    EXPECT_EQ(Text("E_DfT11"), L"ENTER");
    PostKey("E_DfT11", 186); // the Ç key of the ABNT2 layout
    EXPECT_EQ(Text("E_DfT11"), L"Ç");
    Screenshot(form, "win32-delimiter");
}

TEST_F(Win32WindowTest, DroppedScriptsAcceptedByExtensionOnly) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "kardiv-win32-drop";
    fs::create_directories(folder);
    Click("C_Tb");
    ASSERT_FALSE(Checked("C_Tb"));
    Notice error;
    const std::string script = (folder / "CARTAO.TVK").string();
    ASSERT_TRUE(WriteScriptFile(script, WriteScriptLines(form.Model().Config().Settings()), error))
        << NoticeText(error, Language::Portuguese);
    fs::copy_file(script, folder / "cartao.txt", fs::copy_options::overwrite_existing);
    Click("C_Tb");
    ASSERT_TRUE(Checked("C_Tb"));

    auto drop = [&](const fs::path& file) {
        const std::wstring name = Wide(file.string());
        const SIZE_T bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::copy(name.begin(), name.end(),
                  reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES)));
        GlobalUnlock(memory);
        PostMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    };
    ModalAnswers answers(GetCurrentThreadId());
    drop(folder / "cartao.txt");
    ASSERT_TRUE(PumpUntil(&form, [&] { return !answers.Messages().empty(); }));
    EXPECT_EQ(answers.Messages()[0], L"Extenção do arquivo deve ser .tvk");
    EXPECT_TRUE(Checked("C_Tb"));

    drop(folder / "CARTAO.TVK");
    EXPECT_TRUE(PumpUntil(&form, [&] { return !Checked("C_Tb"); }));
    EXPECT_EQ(answers.Messages().size(), 1U);
    fs::remove_all(folder);
}

// In a folder whose name the system's code page may not hold: the window passes the dialogs'
// wide names on whole.
TEST_F(Win32WindowTest, ScriptSavedAndLoadedThroughTheDialogs) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / L"kardiv-win32 Configuração";
    fs::create_directories(folder);
    const fs::path script = folder / L"salvo çá.tvk";
    fs::remove(script);
    ModalAnswers answers(GetCurrentThreadId());
    answers.SetFileName(script.wstring());

    Click("C_Tc");
    ASSERT_FALSE(Checked("C_Tc"));
    PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Save"), 0), 0);
    ASSERT_TRUE(PumpUntil(&form, [&] { return fs::exists(script); }));
    Click("C_Tc");
    ASSERT_TRUE(Checked("C_Tc"));

    PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Load"), 0), 0);
    EXPECT_TRUE(PumpUntil(&form, [&] { return !Checked("C_Tc"); }));
    EXPECT_EQ(answers.FileDialogs(), 2);
    EXPECT_TRUE(answers.Messages().empty());
    fs::remove_all(folder);
}

// The script dialogs open in the user's documents, not in the folder the program was started
// in (a shortcut starts it in its own folder, scripts beside it, where a user cannot write), then
// in the folder of the script last opened.
TEST_F(Win32WindowTest, ScriptDialogsOpenInTheDocumentsThenTheLastScriptsFolder) {
    namespace fs = std::filesystem;
    const fs::path started = fs::temp_directory_path() / "kardiv-win32 bin";
    const fs::path scripts = fs::temp_directory_path() / L"kardiv-win32 Scripts çá";
    fs::create_directories(started);
    fs::create_directories(scripts);
    Notice error;
    for (const fs::path& script : {started / "sample.tvk", scripts / "loaded.tvk"}) {
        ASSERT_TRUE(WriteScriptFile(Utf8(script.wstring()),
                                    WriteScriptLines(form.Model().Config().Settings()), error))
            << NoticeText(error, Language::Portuguese);
    }
    wchar_t documents[MAX_PATH] = L"";
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr,
                               SHGFP_TYPE_CURRENT, documents),
              S_OK);
    {
        // The tests after this one start where it started, however it ends.
        struct Back {
            fs::path to;
            ~Back() { fs::current_path(to); }
        } back{fs::current_path()};
        fs::current_path(started);
        ModalAnswers answers(GetCurrentThreadId());
        const struct {
            const char* item;
            std::wstring fileName;
        } steps[] = {{"MI_Save", L""},
                     {"MI_Load", L""},
                     {"MI_Load", (scripts / "loaded.tvk").wstring()},
                     {"MI_Save", L""}};
        for (const auto& step : steps) {
            answers.SetFileName(step.fileName);
            const int before = answers.FileDialogs();
            PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id(step.item), 0), 0);
            ASSERT_TRUE(PumpUntil(&form, [&] { return answers.FileDialogs() > before; }));
            PumpPending(&form);
        }
        auto same = [](const fs::path& a, const fs::path& b) {
            return lstrcmpiW(fs::path(a / "").c_str(), fs::path(b / "").c_str()) == 0;
        };
        const std::vector<std::wstring> folders = answers.FileDialogFolders();
        ASSERT_EQ(folders.size(), 4U);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(same(folders[i], documents)) << i << ": " << Utf8(folders[i]);
        }
        EXPECT_TRUE(same(folders[3], scripts)) << Utf8(folders[3]);
        EXPECT_TRUE(answers.Messages().empty());
    }
    fs::remove_all(started);
    fs::remove_all(scripts);
}

// A dark scheme: the read-only fields take both colours from it, their text never the same as
// their background, greyed while the field is disabled.
TEST_F(Win32WindowTest, ReadOnlyFieldsFollowTheSystemColours) {
    const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_GRAYTEXT};
    COLORREF saved[3];
    std::transform(std::begin(elements), std::end(elements), saved, GetSysColor);
    const COLORREF dark[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(160, 160, 160)};
    ASSERT_TRUE(SetSysColors(3, elements, dark));
    HWND field = Child("E_DiG1");
    const BOOL wasEnabled = IsWindowEnabled(field);
    HDC dc = CreateCompatibleDC(nullptr);
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        EnableWindow(field, enabled);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        const auto brush =
            SendMessageW(form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(field));
        EXPECT_EQ(GetTextColor(dc), enabled ? dark[1] : dark[2]);
        EXPECT_EQ(GetBkColor(dc), dark[0]);
        EXPECT_NE(GetTextColor(dc), GetBkColor(dc));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_WINDOW));
    }
    DeleteDC(dc);
    EnableWindow(field, wasEnabled);
    SetSysColors(3, elements, saved);
}

TEST_F(Win32WindowTest, MissingManualIsReported) {
    ModalAnswers answers(GetCurrentThreadId());
    PostMessageW(form.Handle(), WM_KEYDOWN, VK_F1, 1);
    ASSERT_TRUE(PumpUntil(&form, [&] { return !answers.Messages().empty(); }));
    EXPECT_EQ(answers.Messages()[0], L"Não localizo .\\..\\manuais\\Manual_Kardiv.pdf");
}

// What the device watch could not set up is said once, in one box, when the window shows; the
// watch this test's window started has all it needs.
TEST_F(Win32WindowTest, WatchFaultsSaidOnceAtStart) {
    const WatchFaults started = CheckDeviceWatch();
    EXPECT_FALSE(started.setupLibrary);
    EXPECT_FALSE(started.notification);
    const std::wstring library = L"Não foi possível carregar SetupApi.dll: um leitor já conectado "
                                 L"não é encontrado. Desconecte-o e conecte-o de novo.";
    const std::wstring notices = L"Não foi possível receber os avisos de dispositivos do Windows: "
                                 L"a conexão e a remoção do leitor não serão percebidas.";
    const struct {
        WatchFaults faults;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {{false, false}, {}},
        {{true, false}, {library}},
        {{false, true}, {notices}},
        {{true, true}, {library + L"\r\n\r\n" + notices}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.faults.setupLibrary << c.faults.notification);
        // The quit that a window destroyed before left behind would end the box at once.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        ModalAnswers answers(GetCurrentThreadId());
        MainForm other;
        other.SetWatchCheck([&] { return c.faults; });
        ASSERT_TRUE(other.Start(LockKeys{}, 0xF0CA, SW_SHOWNORMAL, {}));
        PumpUntil(&other, [&] { return answers.Messages().size() >= c.boxes.size(); });
        // Time for a second box, which must not come.
        Pump(&other, 500ms);
        EXPECT_EQ(answers.Messages(), c.boxes);
        DestroyWindow(other.Handle());
    }
}

// The owner of each modal window destroyed while the test watches, and whether it was enabled
// by then.
std::vector<std::pair<HWND, bool>> modalEnds;

LRESULT CALLBACK WatchModalEnds(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    wchar_t kind[16] = L"";
    if (code == HC_ACTION && sent->message == WM_DESTROY &&
        GetClassNameW(sent->hwnd, kind, 16) > 0 &&
        (std::wstring(kind) == L"TF_Sobre" || std::wstring(kind) == L"#32770")) {
        HWND owner = GetWindow(sent->hwnd, GW_OWNER);
        modalEnds.emplace_back(owner, IsWindowEnabled(owner) != FALSE);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// After the About window or a message box the window is enabled before the modal one goes, so
// it stays in front, and the control that had the focus has it again.
TEST_F(Win32WindowTest, FocusReturnsAfterAModalWindow) {
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"About",
         [&] { PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(Id("MI_Sobre"), 0), 0); }},
        {"message box", [&] { PostMessageW(form.Handle(), WM_KEYDOWN, VK_F1, 1); }},
    };
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchModalEnds, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modalEnds.clear();
        SetForegroundWindow(form.Handle());
        SetFocus(Child("C_Tc"));
        ASSERT_EQ(GetFocus(), Child("C_Tc"));
        {
            ModalAnswers answers(GetCurrentThreadId());
            c.open();
            ASSERT_TRUE(PumpUntil(&form, [&] { return !modalEnds.empty(); }));
        }
        EXPECT_TRUE(PumpUntil(&form, [&] {
            return GetActiveWindow() == form.Handle() && GetFocus() == Child("C_Tc");
        }));
        EXPECT_EQ(modalEnds, (std::vector<std::pair<HWND, bool>>{{form.Handle(), true}}));
        EXPECT_TRUE(IsWindowEnabled(form.Handle()));
        EXPECT_EQ(GetActiveWindow(), form.Handle());
        EXPECT_EQ(GetFocus(), Child("C_Tc"));
    }
    UnhookWindowsHookEx(hook);
}

// Windows leaves the focus with no control when it disables the control that has it. That
// control gets it back once the controls disabled with it are enabled again, or the next control
// does when it stays disabled; a control focused meanwhile keeps it.
TEST_F(Win32WindowTest, FocusLostToADisabledControlComesBack) {
    ControlSet& controls = form.Model().Controls();
    ASSERT_TRUE(PumpUntil(&form, [&] { return IsWindowEnabled(Child("SB_Read")) != FALSE; }));
    SetForegroundWindow(form.Handle());
    const struct {
        const char* what;
        std::vector<std::string> enabledAgain;
        const char* focusedMeanwhile;
        const char* focused;
    } cases[] = {
        {"both buttons back", {"SB_Prog", "SB_Read"}, nullptr, "SB_Read"},
        {"the other button back", {"SB_Prog"}, nullptr, "SB_Swap"},
        {"a field focused meanwhile", {"SB_Prog", "SB_Read"}, "C_Tc", "C_Tc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(Child("SB_Read"));
        ASSERT_EQ(GetFocus(), Child("SB_Read"));
        controls["SB_Read"].enabled = false;
        controls["SB_Prog"].enabled = false;
        form.Refresh();
        EXPECT_EQ(Focused(), "?");
        if (c.focusedMeanwhile != nullptr) {
            SetFocus(Child(c.focusedMeanwhile));
        }
        for (const std::string& name : c.enabledAgain) {
            controls[name].enabled = true;
        }
        form.Refresh();
        EXPECT_EQ(Focused(), c.focused);
        controls["SB_Read"].enabled = true;
        form.Refresh();
    }
}

// Opening a document initialises COM on the thread for the shell and leaves the thread as it was:
// not initialised, or still initialised in the mode its owner chose.
TEST(Win32DocumentOpening, LeavesTheThreadsComAsItWas) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "kardiv-none.pdf").string();
    for (const bool ownerStarted : {false, true}) {
        SCOPED_TRACE(ownerStarted ? "initialised by its owner" : "not initialised");
        if (ownerStarted) {
            ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        }
        Win32WindowServices services;
        services.OpenDocument(missing);
        const HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(after, ownerStarted ? S_FALSE : S_OK);
        if (SUCCEEDED(after)) {
            CoUninitialize();
        }
        if (ownerStarted) {
            CoUninitialize();
        }
    }
}

} // namespace
} // namespace kardiv
