#include "caption_fit.h"

#include "control_ids.h"
#include "wide_text.h"

#include <algorithm>

namespace kardiv {
namespace {

// A caption closer than this to its group's frame line reads as cut.
constexpr int FrameClearance = 4;
// Where a group box starts its title, from its left edge.
constexpr int GroupTitleIndent = 8;
// Between a check box's or radio button's indicator and its caption.
constexpr int IndicatorGap = 3;

struct Measured {
    HWND window = nullptr;
    const Control* control = nullptr;
    RECT place{}; // in the main window's client area
};

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// What a button or static shows of its text: "&&" as one ampersand, a lone one underlines.
std::wstring Shown(const std::wstring& text) {
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The size a text takes in the control's own font, line by line.
SIZE Extent(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE all{0, 0};
    for (const std::wstring& line : Lines(text)) {
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        all.cx = std::max(all.cx, size.cx);
        all.cy += size.cy;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return all;
}

RECT ClientPlace(HWND window, HWND main) {
    RECT box{};
    GetWindowRect(window, &box);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// Where a control draws its caption in the main window's client area: a label's text, a check
// box's or radio button's indicator and text (centred in its height); empty for other controls.
RECT CaptionRect(const Measured& m) {
    const std::wstring text = Shown(WindowText(m.window));
    const bool indicator =
        m.control->kind == ControlKind::CheckBox || m.control->kind == ControlKind::RadioButton;
    if (text.empty() || text == L" " || (m.control->kind != ControlKind::Label && !indicator)) {
        return RECT{};
    }
    const SIZE size = Extent(m.window, text);
    int left = m.place.left;
    int top = m.place.top;
    int width = size.cx;
    if (indicator) {
        width += GetSystemMetrics(SM_CXMENUCHECK) + IndicatorGap;
        top += (m.place.bottom - m.place.top - size.cy) / 2;
    }
    return RECT{left, top, left + width, top + size.cy};
}

RECT DrawnRect(const Measured& m) {
    const RECT caption = CaptionRect(m);
    return IsRectEmpty(&caption) ? m.place : caption;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

// The room the children of a parent have for their captions.
RECT Inside(const Measured* parent, HWND main) {
    if (parent == nullptr) {
        RECT client{};
        GetClientRect(main, &client);
        return client;
    }
    RECT room = parent->place;
    // The frame line runs through the middle of the title.
    room.top += Extent(parent->window, L"X").cy / 2;
    InflateRect(&room, -FrameClearance, -FrameClearance);
    return room;
}

// Captions drawn inside the control itself: a group's title, a button's lines, an edit's text,
// a drop-down list's entries.
void OwnCaptionMisfits(const Measured& m, const std::vector<Measured>& all,
                       std::vector<std::string>& misfits) {
    auto check = [&](const std::wstring& text, int room) {
        const int needs = Extent(m.window, text).cx;
        if (needs > room) {
            misfits.push_back(m.control->name + ": \"" + Utf8(text) + "\" needs " +
                              std::to_string(needs) + " px, has " + std::to_string(room));
        }
    };
    const int width = m.place.right - m.place.left;
    RECT client{};
    GetClientRect(m.window, &client);
    switch (m.control->kind) {
    case ControlKind::GroupBox: {
        const std::wstring title = Shown(WindowText(m.window));
        check(title, width - GroupTitleIndent - FrameClearance);
        const SIZE size = Extent(m.window, title);
        const RECT drawn{m.place.left + GroupTitleIndent, m.place.top,
                         m.place.left + GroupTitleIndent + size.cx, m.place.top + size.cy};
        for (const Measured& child : all) {
            if (child.control->parent == m.control->name && IsWindowVisible(child.window) &&
                Overlap(DrawnRect(child), drawn)) {
                misfits.push_back(child.control->name + " covers the title of " + m.control->name);
            }
        }
        break;
    }
    case ControlKind::SpeedButton:
        for (const std::wstring& line : Lines(Shown(WindowText(m.window)))) {
            check(line, width - 2 * FrameClearance);
        }
        break;
    case ControlKind::Edit: {
        const LRESULT margins = SendMessageW(m.window, EM_GETMARGINS, 0, 0);
        check(WindowText(m.window), client.right - LOWORD(margins) - HIWORD(margins));
        break;
    }
    case ControlKind::ComboBox: {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(m.window, &info);
        const int room = info.rcItem.right - info.rcItem.left;
        const int count = static_cast<int>(SendMessageW(m.window, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring entry(
                static_cast<std::size_t>(SendMessageW(m.window, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            entry.resize(static_cast<std::size_t>(
                SendMessageW(m.window, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()))));
            check(entry, room);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

std::vector<std::string> CaptionMisfits(const MainForm& form) {
    HWND main = form.Handle();
    const ControlSet& controls = form.Model().Controls();
    std::vector<Measured> all;
    for (const Control* control : controls.InOrder()) {
        HWND window = GetDlgItem(main, ControlId(controls, control->name));
        if (window != nullptr && IsWindowVisible(window)) {
            all.push_back({window, control, ClientPlace(window, main)});
        }
    }
    auto parentOf = [&](const Measured& m) -> const Measured* {
        for (const Measured& other : all) {
            if (other.control->name == m.control->parent) {
                return &other;
            }
        }
        return nullptr;
    };
    RECT client{};
    GetClientRect(main, &client);
    std::vector<std::string> misfits;
    for (const Measured& m : all) {
        OwnCaptionMisfits(m, all, misfits);
        const RECT caption = CaptionRect(m);
        // The monitor's lines wait below the window's edge until the monitor opens.
        if (IsRectEmpty(&caption) || !Overlap(m.place, client)) {
            continue;
        }
        const std::string text = "\"" + Utf8(WindowText(m.window)) + "\"";
        const RECT room = Inside(parentOf(m), main);
        RECT within{};
        IntersectRect(&within, &caption, &room);
        if (!EqualRect(&within, &caption)) {
            misfits.push_back(m.control->name + " " + text + " needs " + Describe(caption) + ", " +
                              m.control->parent + " has " + Describe(room));
        }
        for (const Measured& other : all) {
            if (&other != &m && other.control->parent == m.control->parent &&
                Overlap(DrawnRect(other), caption)) {
                misfits.push_back(m.control->name + " " + text + " runs under " +
                                  other.control->name);
            }
        }
    }
    return misfits;
}

} // namespace kardiv
