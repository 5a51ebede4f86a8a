// Not a test: prints the time from start to the window shown and the resident memory afterwards,
// for Kardiv.exe and for two bare Win32 windows (this program with --bare): one with 40 check
// boxes, one with the same controls as Kardiv.exe (kinds and counts, from the window's design),
// under the same Wine, and Kardiv.exe's cost against each.
// Run: scripts/wine-run.sh kardiv_win32_window_bench.exe [other Kardiv.exe]...   each other
// Kardiv.exe (another build's) is timed in the same turns as this tree's, for before and after
// figures from one run.
#include "main_window_layout.h"
#include "single_instance_win32.h"
#include "wide_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

namespace {

constexpr int Runs = 9;
// What Kardiv.exe's window costs against a bare window with the same controls, at most.
constexpr double Goal = 1.15;

// The bare windows' controls, one letter each: the kinds Kardiv.exe makes of its design.
enum Letter : wchar_t {
    GroupLetter = L'G',
    LabelLetter = L'L',
    PictureLetter = L'P',
    CheckLetter = L'C',
    RadioLetter = L'R',
    ButtonLetter = L'B',
    PictureButtonLetter = L'O',
    EditLetter = L'E',
    ComboLetter = L'X',
    MenuLetter = L'M',
    MenuItemLetter = L'I',
};

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One child of the bare window in the grid cell index, as Kardiv.exe makes that kind.
void AddBareControl(HWND window, wchar_t letter, int index, HFONT font) {
    const wchar_t* kind = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (letter) {
    case GroupLetter:
        style |= BS_GROUPBOX;
        break;
    case LabelLetter:
        kind = L"STATIC";
        style |= SS_LEFT;
        break;
    case PictureLetter:
        kind = L"STATIC";
        style |= SS_BITMAP | SS_REALSIZECONTROL;
        break;
    case CheckLetter:
        style |= BS_CHECKBOX | WS_TABSTOP;
        break;
    case RadioLetter:
        style |= BS_RADIOBUTTON | WS_TABSTOP;
        break;
    case ButtonLetter:
        style |= BS_PUSHBUTTON | BS_MULTILINE;
        break;
    case PictureButtonLetter:
        style |= BS_OWNERDRAW;
        break;
    case EditLetter:
        kind = L"EDIT";
        style |= ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
        extended = WS_EX_CLIENTEDGE;
        break;
    case ComboLetter:
        kind = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        break;
    default:
        return;
    }
    HWND child = CreateWindowExW(extended, kind, L"Caixa", style, 4 + (index % 8) * 56,
                                 4 + (index / 8) * 24, 52, letter == ComboLetter ? 200 : 20, window,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// The menu bar of the letters M (a menu) and I (an item of the last menu).
void AddBareMenus(HWND window, std::wstring_view letters) {
    HMENU bar = CreateMenu();
    HMENU last = nullptr;
    for (const wchar_t letter : letters) {
        if (letter == MenuLetter) {
            last = CreatePopupMenu();
            AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(last), L"Menu");
        } else if (letter == MenuItemLetter && last != nullptr) {
            AppendMenuW(last, MF_STRING, 100 + GetMenuItemCount(last), L"Item");
        }
    }
    SetMenu(window, bar);
}

int RunBareWindow(std::wstring_view letters) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BareProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BareWindow";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(
        0, L"BareWindow", L"Bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        CW_USEDEFAULT, CW_USEDEFAULT, 472, 363, nullptr, nullptr, windowClass.hInstance, nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    int index = 0;
    for (const wchar_t letter : letters) {
        if (letter != MenuLetter && letter != MenuItemLetter) {
            AddBareControl(window, letter, index++, font);
        }
    }
    AddBareMenus(window, letters);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}

bool HasPicture(HMODULE resources, const std::string& name) {
    // This program's texts are not wide by default: the wide form of the resource type.
    return resources != nullptr &&
           FindResourceW(resources, kardiv::Wide(name).c_str(), MAKEINTRESOURCEW(2)) != nullptr;
}

// Kardiv.exe's controls as letters, in the design's order. A speed button with a picture among
// the program's resources is drawn by the window itself.
std::wstring KardivControlLetters(const std::wstring& kardiv) {
    HMODULE resources = LoadLibraryExW(kardiv.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    kardiv::ControlSet controls;
    kardiv::CreateMainWindowLayout(controls);
    std::wstring letters;
    for (const kardiv::Control* control : controls.InOrder()) {
        switch (control->kind) {
        case kardiv::ControlKind::GroupBox:
            letters += GroupLetter;
            break;
        case kardiv::ControlKind::Label:
            letters += LabelLetter;
            break;
        case kardiv::ControlKind::Picture:
            letters += PictureLetter;
            break;
        case kardiv::ControlKind::CheckBox:
            letters += CheckLetter;
            break;
        case kardiv::ControlKind::RadioButton:
            letters += RadioLetter;
            break;
        case kardiv::ControlKind::SpeedButton:
            letters += HasPicture(resources, control->name) ? PictureButtonLetter : ButtonLetter;
            break;
        case kardiv::ControlKind::Edit:
            letters += EditLetter;
            break;
        case kardiv::ControlKind::ComboBox:
            letters += ComboLetter;
            break;
        case kardiv::ControlKind::Menu:
            letters += MenuLetter;
            break;
        case kardiv::ControlKind::MenuItem:
            letters += MenuItemLetter;
            break;
        default:
            break;
        }
    }
    if (resources != nullptr) {
        FreeLibrary(resources);
    }
    return letters;
}

// "7 check boxes, 16 edits, ..." for the report.
std::string CountsOf(std::wstring_view letters) {
    const std::map<wchar_t, const char*> names = {{GroupLetter, "group boxes"},
                                                  {LabelLetter, "labels"},
                                                  {PictureLetter, "pictures"},
                                                  {CheckLetter, "check boxes"},
                                                  {RadioLetter, "radio buttons"},
                                                  {ButtonLetter, "buttons"},
                                                  {PictureButtonLetter, "picture buttons"},
                                                  {EditLetter, "edits"},
                                                  {ComboLetter, "drop-down lists"},
                                                  {MenuLetter, "menus"},
                                                  {MenuItemLetter, "menu items"}};
    std::map<wchar_t, int> counts;
    for (const wchar_t letter : letters) {
        ++counts[letter];
    }
    std::string text;
    for (const auto& [letter, count] : counts) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + names.at(letter);
    }
    return text;
}

struct Sample {
    double shownMs = 0;
    double residentKb = 0;
};

// Starts the program, waits for its visible window, lets it settle and reads its memory.
bool Measure(const std::wstring& program, const std::wstring& arguments, Sample& sample) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring line = L"\"" + program + L"\" " + arguments;
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    HWND window = nullptr;
    while (window == nullptr &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        window = kardiv::FindVisibleWindowOfProcess(process.dwProcessId);
        if (window == nullptr) {
            Sleep(1);
        }
    }
    sample.shownMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Sleep(1000);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    sample.residentKb = static_cast<double>(memory.WorkingSetSize) / 1024.0;
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return window != nullptr;
}

struct Program {
    std::string name;
    std::wstring path;
    std::wstring arguments;
    std::vector<Sample> samples;
    Sample median;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The programs take turns, so that a burst of load on the machine falls on all alike; the
// median leaves out the odd run that a burst slowed down all the same.
bool Report(std::vector<Program>& programs) {
    for (int i = 0; i < Runs; ++i) {
        for (Program& program : programs) {
            Sample one;
            if (Measure(program.path, program.arguments, one)) {
                program.samples.push_back(one);
            }
        }
    }
    bool all = true;
    for (Program& program : programs) {
        if (program.samples.empty()) {
            std::printf("%-34s no window\n", program.name.c_str());
            all = false;
            continue;
        }
        std::vector<double> shown;
        std::vector<double> resident;
        for (const Sample& sample : program.samples) {
            shown.push_back(sample.shownMs);
            resident.push_back(sample.residentKb);
        }
        program.median = {Median(shown), Median(resident)};
        std::printf("%-34s shown after %7.1f ms   resident %8.0f KiB   (median of %zu)\n",
                    program.name.c_str(), program.median.shownMs, program.median.residentKb,
                    program.samples.size());
    }
    return all;
}

void PrintRatio(const Program& kardiv, const Program& bare, const char* goal) {
    std::printf("%s / %-30s  shown %.2fx   resident %.2fx%s\n", kardiv.name.c_str(),
                bare.name.c_str(), kardiv.median.shownMs / bare.median.shownMs,
                kardiv.median.residentKb / bare.median.residentKb, goal);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2 && std::wstring(argv[1]) == L"--bare") {
        return RunBareWindow(argv[2]);
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<std::wstring> kardivs{L"Z:" + kardiv::Wide(KARDIV_EXE)};
    kardivs.insert(kardivs.end(), argv + 1, argv + argc);
    for (std::wstring& kardiv : kardivs) {
        std::replace(kardiv.begin(), kardiv.end(), L'/', L'\\');
    }
    const std::wstring same = KardivControlLetters(kardivs[0]);
    std::printf("Kardiv.exe's controls: %s\n", CountsOf(same).c_str());
    std::vector<Program> programs = {
        {"bare window, 40 check boxes", self, L"--bare " + std::wstring(40, CheckLetter), {}, {}},
        {"bare window, Kardiv's controls", self, L"--bare " + same, {}, {}}};
    for (const std::wstring& kardiv : kardivs) {
        programs.push_back(
            {programs.size() == 2 ? "Kardiv.exe" : kardiv::Utf8(kardiv), kardiv, L"", {}, {}});
    }
    if (!Report(programs)) {
        return 1;
    }
    char goal[64];
    std::snprintf(goal, sizeof goal, "   (goal: at most %.2fx)", Goal);
    for (std::size_t k = 2; k < programs.size(); ++k) {
        PrintRatio(programs[k], programs[1], goal);
        PrintRatio(programs[k], programs[0], "");
    }
    return 0;
}
