/*
 * Runs the production line's window: a form with start and stop buttons above a board of coloured
 * tiles that show the model's view. The window is made at the first Show and afterwards only
 * hidden and shown again. A change in the model is posted as RefreshMessage, so Refresh runs on
 * the window's own thread, brings the controls into line with the model and has the board
 * repainted from a new view. A timer keeps the list of readers current. What the user typed
 * reaches the model only when the start button is pressed.
 */
#include "line_window.h"

#include "device_watch.h"
#include "line_tally_text.h"
#include "program_icon.h"
#include "script_program.h"
#include "wide_text.h"
#include "window_dpi.h"

#include <algorithm>
#include <commctrl.h>
#include <iterator>

namespace kardiv {
namespace {

constexpr wchar_t LineClass[] = L"TF_Linha";
// Posted by the model's changed call from the station's threads.
constexpr UINT RefreshMessage = WM_APP + 1;
constexpr UINT_PTR WatchTimer = 1;
// Five looks a second at the attached devices. The timer is set once, with the window, and goes on
// while the window is hidden.
constexpr UINT WatchMs = 200;

struct FieldRow {
    int id;
    const char* caption;
};
// The form in rows: each row's fields share its width; a 0 id ends the row's list.
constexpr FieldRow Rows[][3] = {
    {{ScriptField, "Script (.tvk):"}, {0, nullptr}, {0, nullptr}},
    {{RecordField, "Registro:"}, {0, nullptr}, {0, nullptr}},
    {{SlotsField, "Mapa de encaixes:"}, {0, nullptr}, {0, nullptr}},
    {{StationField, "Estação:"}, {LotField, "Lote:"}, {OperatorField, "Operador:"}},
};
// In the design's pixels, made larger with the window's scale.
constexpr int Margin = 8;
constexpr int RowHeight = 24;
constexpr int CaptionWidth = 110;
constexpr int BrowseWidth = 32;
constexpr int OnceWidth = 230;
constexpr int ButtonWidth = 90;
constexpr int TileMinWidth = 260;
constexpr int TileHeight = 180;
constexpr int StatusHeight = 56;

// A negative height asks for the size of the characters without the extra leading: 26 points at 96
// dpi give 26 * 96 / 72, rounded to 35. The caller owns the font.
HFONT PointFont(int points, bool bold, int dpi) {
    LOGFONTW face = MessageFaceForDpi(dpi);
    face.lfHeight = -MulDiv(points, dpi, 72);
    face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&face);
}

// The buffer has one place more than the text for the null that GetWindowTextW writes, and loses
// it again before the conversion: 3 characters need 4 places. An empty field gives an empty
// string.
std::string FieldText(HWND window, int id) {
    HWND field = GetDlgItem(window, id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return Utf8(text);
}

// Writes text centred in the band of box from top down, and returns the band's bottom.
int Centred(HDC dc, HFONT font, const std::string& text, const RECT& box, int top) {
    // A missing text takes no room, so the next one moves up into its place.
    if (text.empty()) {
        return top;
    }
    SelectObject(dc, font);
    const std::wstring wide = Wide(text);
    RECT band{box.left, top, box.right, box.bottom};
    // This call only measures, and it changes the band's sides as well as its bottom. The sides
    // are put back so that the second call centres in the full width.
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &band,
              DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    band.left = box.left;
    band.right = box.right;
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &band,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    return band.bottom;
}

// With only one of the two known, that one stands alone. With neither, the result is empty and
// Centred leaves the line out.
std::string ReaderLine(const LineTile& tile) {
    if (tile.serial.empty()) {
        return tile.model;
    }
    return tile.model.empty() ? tile.serial : tile.model + "  " + tile.serial;
}

} // namespace

LineWindow::LineWindow(WindowServices& services, LockKeys keys,
                       std::function<void(bool)> runningChanged)
    : services_(services),
      model_(
          readers_,
          [](const ScriptLines& script) { return std::make_unique<ScriptProgram>(script); },
          std::move(keys),
          [this] {
              // Before the first Show there is no window to tell, and Show does a Refresh of its
              // own. Posting does not wait for the window, so the calling thread is not held up
              // and touches no control.
              if (window_ != nullptr) {
                  PostMessageW(window_, RefreshMessage, 0, 0);
              }
          }),
      runningChanged_(std::move(runningChanged)) {}

// The order matters: the model's changed call uses window_, so the model is stopped and joined
// before the window goes. The fonts go last because the controls use them.
LineWindow::~LineWindow() {
    model_.Stop();
    model_.Join();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    DeleteFonts();
}

// Only the first successful call uses the owner and builds anything; later ones bring the same
// window forward. After a failure window_ is still null, so the next call tries again.
bool LineWindow::Show(HWND owner) {
    if (window_ == nullptr) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        SetProgramIcons(windowClass);
        windowClass.lpszClassName = LineClass;
        // Made again by a second line window of the program: the class is there already.
        RegisterClassExW(&windowClass);
        dpi_ = WindowDpi(owner);
        // No larger than the desktop: at 150 % the design's size passes a 1366x768 screen.
        RECT desktop{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
        const int width = std::min(Scale(1100), static_cast<int>(desktop.right - desktop.left));
        const int height = std::min(Scale(680), static_cast<int>(desktop.bottom - desktop.top));
        // The last argument hands this object to WindowProc, which stores it at WM_NCCREATE. Until
        // the call returns window_ is null and messages get the default handling, so Build does
        // the first Place itself.
        window_ = CreateWindowExW(0, LineClass, Wide("Linha de produção").c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, desktop.left, desktop.top,
                                  width, height, owner, nullptr, instance, this);
        if (window_ == nullptr) {
            return false;
        }
        // The controls come before Refresh, which sets their texts and enables them.
        Build();
        SetTimer(window_, WatchTimer, WatchMs, nullptr);
        Refresh();
    }
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    return true;
}

// Needs dpi_ set. Fonts from an earlier call are deleted first, so controls that exist by then
// must be sent the new font.
void LineWindow::MakeFonts() {
    DeleteFonts();
    const LOGFONTW face = MessageFaceForDpi(dpi_);
    controlsFont_ = CreateFontIndirectW(&face);
    stateFont_ = PointFont(26, true, dpi_);
    socketFont_ = PointFont(14, true, dpi_);
    detailFont_ = PointFont(11, false, dpi_);
    reasonFont_ = PointFont(11, true, dpi_);
}

void LineWindow::DeleteFonts() {
    for (HFONT* font : {&controlsFont_, &stateFont_, &socketFont_, &detailFont_, &reasonFont_}) {
        if (*font != nullptr) {
            DeleteObject(*font);
            *font = nullptr;
        }
    }
}

void LineWindow::Build() {
    MakeFonts();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Each control starts as a 10 by 10 stub in the corner; Place gives it its position and size.
    // The kind is compared by its text, not by its pointer.
    const auto child = [&](const wchar_t* kind, const std::string& text, DWORD style, int id) {
        HWND made = CreateWindowExW(kind == std::wstring_view(L"EDIT") ? WS_EX_CLIENTEDGE : 0, kind,
                                    Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                    window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    instance, nullptr);
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(controlsFont_), FALSE);
    };
    // The captions are numbered in the order of Rows, six of them from FirstCaption on. Place
    // counts the same way, so both loops must walk the table alike, and those ids must stay free
    // for them.
    int caption = FirstCaption;
    for (const auto& row : Rows) {
        for (const FieldRow& field : row) {
            if (field.id != 0) {
                child(L"STATIC", field.caption, SS_RIGHT | SS_CENTERIMAGE, caption++);
                child(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, field.id);
            }
        }
    }
    child(L"BUTTON", "...", WS_TABSTOP | BS_PUSHBUTTON, ScriptBrowse);
    child(L"BUTTON", "...", WS_TABSTOP | BS_PUSHBUTTON, SlotsBrowse);
    child(L"BUTTON", "uma vez por número de série", WS_TABSTOP | BS_AUTOCHECKBOX, OnceBox);
    child(L"BUTTON", "Iniciar", WS_TABSTOP | BS_PUSHBUTTON, StartButton);
    child(L"BUTTON", "Parar", WS_TABSTOP | BS_PUSHBUTTON, StopButton);
    child(L"STATIC", "", SS_LEFT | SS_NOPREFIX, RefusalText);
    // A hint shown while the field is empty, even with the focus in it. It is not the field's
    // text: ReadForm still gets an empty string.
    SendMessageW(GetDlgItem(window_, RecordField), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(L"registro local"));
    Place();
}

void LineWindow::Place() {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right - Scale(2 * Margin);
    const int row = Scale(RowHeight);
    // Controls are inset by one design pixel above and below. In a very narrow window the computed
    // width can fall below zero, hence the least width of 1.
    const auto put = [&](int id, int x, int y, int w) {
        MoveWindow(GetDlgItem(window_, id), x, y + Scale(1), std::max(w, 1), row - Scale(2), TRUE);
    };
    int caption = FirstCaption;
    int y = Scale(Margin);
    for (const auto& fields : Rows) {
        const int count = static_cast<int>(std::count_if(
            std::begin(fields), std::end(fields), [](const FieldRow& f) { return f.id != 0; }));
        int room = width;
        if (fields[0].id == ScriptField || fields[0].id == SlotsField) {
            room -= Scale(BrowseWidth + Margin);
        } else if (fields[0].id == RecordField) {
            room -= Scale(OnceWidth + Margin);
        }
        // At scale 1, a client width of 1000 leaves 984 between the margins. The last row gives
        // each of its three fields 328, of which 328 - 114 = 214 is the edit box; the script row
        // has 984 - 40 = 944 for its one field. Each row has at least one field, so count is not
        // 0.
        const int share = room / count;
        int x = Scale(Margin);
        for (const FieldRow& field : fields) {
            if (field.id == 0) {
                continue;
            }
            put(caption++, x, y, Scale(CaptionWidth - 4));
            put(field.id, x + Scale(CaptionWidth), y, share - Scale(CaptionWidth + 4));
            x += share;
        }
        // By now x is past the last field, so the extra control ends at the right margin: 8 + 944
        // + 8 + 32 = 992 of 1000.
        if (fields[0].id == ScriptField) {
            put(ScriptBrowse, x + Scale(Margin), y, Scale(BrowseWidth));
        } else if (fields[0].id == SlotsField) {
            put(SlotsBrowse, x + Scale(Margin), y, Scale(BrowseWidth));
        } else if (fields[0].id == RecordField) {
            put(OnceBox, x + Scale(Margin), y, Scale(OnceWidth));
        }
        // Board repeats this step to find where the form ends, so the two must change together, as
        // must the number of rows.
        y += row + Scale(4);
    }
    put(StartButton, Scale(Margin), y, Scale(ButtonWidth));
    put(StopButton, Scale(2 * Margin + ButtonWidth), y, Scale(ButtonWidth));
    const int refusalLeft = Scale(3 * Margin + 2 * ButtonWidth);
    put(RefusalText, refusalLeft, y, client.right - refusalLeft - Scale(Margin));
    InvalidateRect(window_, nullptr, TRUE);
}

RECT LineWindow::Board() const {
    RECT client{};
    GetClientRect(window_, &client);
    // Below the form's four rows and the buttons' row.
    const LONG top = Scale(Margin) + 5 * (Scale(RowHeight) + Scale(4)) + Scale(Margin);
    // In a window too low for the form, the bottom is held at the top and the board has no height.
    // At scale 1 the top is 8 + 5 * 28 + 8 = 156, so a client height of 200 gives 156 and not 144.
    return {client.left + Scale(Margin), top, client.right - Scale(Margin),
            std::max(top, client.bottom - Scale(StatusHeight))};
}

void LineWindow::ReadForm() {
    model_.form.script = FieldText(window_, ScriptField);
    model_.form.record = FieldText(window_, RecordField);
    model_.form.slots = FieldText(window_, SlotsField);
    model_.form.oncePerSerial = IsDlgButtonChecked(window_, OnceBox) == BST_CHECKED;
    model_.form.station = FieldText(window_, StationField);
    model_.form.lot = FieldText(window_, LotField);
    model_.form.operatorName = FieldText(window_, OperatorField);
}

void LineWindow::Browse(int field, const char* filter) {
    const std::string chosen = services_.AskFileName(FileDialog::Open, "Linha de produção", filter);
    // An empty answer leaves the field as it was.
    if (!chosen.empty()) {
        SetDlgItemTextW(window_, field, Wide(chosen).c_str());
    }
}

void LineWindow::Command(int id) {
    switch (id) {
    case StartButton:
        // The form and the reader list are brought up to date before Start, so the run begins with
        // what is on the screen and the devices attached now, not those of the last timer tick.
        ReadForm();
        readers_.Update(Attributes_List());
        model_.Start();
        break;
    case StopButton:
        model_.Stop();
        break;
    case ScriptBrowse:
        Browse(ScriptField, "Script tvk|*.tvk");
        break;
    case SlotsBrowse:
        Browse(SlotsField, "Mapa de encaixes|*.txt");
        break;
    default:
        // Edit boxes send a command at each change of text. Leaving here spares a Refresh, and a
        // repaint of the board, for every key typed.
        return;
    }
    Refresh();
}

void LineWindow::Refresh() {
    const LineButton start = model_.StartButton();
    SetDlgItemTextW(window_, StartButton, Wide(start.caption).c_str());
    EnableWindow(GetDlgItem(window_, StartButton), start.enabled);
    const LineButton stop = model_.StopButton();
    SetDlgItemTextW(window_, StopButton, Wide(stop.caption).c_str());
    EnableWindow(GetDlgItem(window_, StopButton), stop.enabled);
    for (int id : {ScriptField, ScriptBrowse, RecordField, OnceBox, SlotsField, SlotsBrowse,
                   StationField, LotField, OperatorField}) {
        EnableWindow(GetDlgItem(window_, id), model_.FormEnabled());
    }
    SetDlgItemTextW(window_, RefusalText, Wide(model_.Refusal()).c_str());
    RECT client{};
    GetClientRect(window_, &client);
    // From the top of the board to the bottom of the window, so the two status lines are repainted
    // with the tiles while the form above is left alone.
    RECT below = Board();
    below.bottom = client.bottom;
    InvalidateRect(window_, &below, TRUE);
    // Many refreshes can arrive in one run, but runningChanged_ hears only of a change. The new
    // state is stored before the call, so a Refresh made from within it does not report twice, and
    // an ended run is joined before it is reported.
    if (model_.Running() != shownRunning_) {
        shownRunning_ = model_.Running();
        if (!shownRunning_) {
            model_.Join();
        }
        runningChanged_(shownRunning_);
    }
}

void LineWindow::Paint(HDC dc) {
    // One view serves the whole painting, so the tiles, the tally and the record line belong
    // together.
    const LineView view = model_.View();
    const RECT board = Board();
    const int gap = Scale(6);
    const int boardWidth = static_cast<int>(board.right - board.left);
    // The longest state word fits whole: a clipped one would read as another.
    HGDIOBJ oldFont = SelectObject(dc, stateFont_);
    SIZE longest{};
    GetTextExtentPoint32W(dc, L"interrompido", 12, &longest);
    // Of the 24 added, 12 go to the tile's inner margins and 12 are spare.
    const int tileMin = std::max(Scale(TileMinWidth), static_cast<int>(longest.cx) + Scale(24));
    // One gap is added because n tiles have only n - 1 gaps. At scale 1, with a board of 1084 and
    // tiles of at least 260, (1084 + 6) / 266 gives 4 columns, each (1084 - 18) / 4 = 266 wide.
    const int columns = std::max(1, (boardWidth + gap) / (tileMin + gap));
    const int tileWidth = (boardWidth - (columns - 1) * gap) / columns;
    // Every row on the board: lower tiles, their text cut at their edge, before any hidden.
    const int rows = std::max(1, (static_cast<int>(view.tiles.size()) + columns - 1) / columns);
    // Nine tiles in 4 columns make 3 rows. On a board 400 high with gaps of 6 each gets (400 - 12)
    // / 3 = 129, below the usual 180.
    const int tileHeight = std::min(
        Scale(TileHeight), (static_cast<int>(board.bottom - board.top) - (rows - 1) * gap) / rows);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (std::size_t i = 0; i < view.tiles.size(); ++i) {
        const LineTile& tile = view.tiles[i];
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const RECT box{board.left + column * (tileWidth + gap),
                       board.top + row * (tileHeight + gap),
                       board.left + column * (tileWidth + gap) + tileWidth,
                       board.top + row * (tileHeight + gap) + tileHeight};
        // The model's colour has red in the high byte and a Windows colour has it in the low one,
        // so the parts are taken out singly: 0xFF8000 becomes RGB(255, 128, 0).
        HBRUSH fill = CreateSolidBrush(
            RGB((tile.colour >> 16) & 0xFF, (tile.colour >> 8) & 0xFF, tile.colour & 0xFF));
        FillRect(dc, &box, fill);
        DeleteObject(fill);
        const RECT inner{box.left + Scale(6), box.top, box.right - Scale(6), box.bottom};
        // Saves the clip region and the font, so that cutting this tile's text at its edge does
        // not carry over to the next tile.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        int y = box.top + Scale(6);
        y = Centred(dc, socketFont_, tile.socket, inner, y);
        y = Centred(dc, stateFont_, tile.stateWord, inner, y);
        y = Centred(dc, detailFont_, ReaderLine(tile), inner, y);
        // A reason takes the place of the held text; the two are not shown together.
        y = Centred(dc, reasonFont_, tile.reason.empty() ? tile.held : tile.reason, inner, y);
        y = Centred(dc, detailFont_, tile.action, inner, y);
        Centred(dc, detailFont_, tile.time, inner, y);
        RestoreDC(dc, saved);
    }
    RECT client{};
    GetClientRect(window_, &client);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT status{board.left, board.bottom + Scale(4), board.right, client.bottom};
    SelectObject(dc, socketFont_);
    const std::wstring tallyText = Wide(TallyText(view.tally));
    DrawTextW(dc, tallyText.c_str(), -1, &status, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    status.top += Scale(24);
    std::string record = view.record.text;
    // Only the latest notice is shown.
    if (!view.notices.empty()) {
        record += "   " + view.notices.back();
    }
    SelectObject(dc, detailFont_);
    const std::wstring recordText = Wide(record);
    DrawTextW(dc, recordText.c_str(), -1, &status, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // A font cannot be deleted properly while it is selected in a device context, so the old one
    // goes back in.
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK LineWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* line = reinterpret_cast<LineWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Covers the messages that come before WM_NCCREATE, when no object is stored yet, and the rest
    // of the creation, when window_ is not set.
    if (line == nullptr || line->window_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return line->Handle(message, wParam, lParam);
}

LRESULT LineWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam));
        return 0;
    // The message carries no data: Refresh reads the model as it is now, so late or repeated ones
    // do no harm.
    case RefreshMessage:
        Refresh();
        return 0;
    case WM_TIMER:
        readers_.Update(Attributes_List());
        return 0;
    case WM_SIZE:
        Place();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window_, &paint);
        Paint(dc);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_CLOSE:
        // Closing ends the line as "Parar" does; the window keeps the tally for its next showing.
        model_.Stop();
        Refresh();
        // Hidden and not destroyed, so window_ stays valid and the refreshes posted as the run
        // ends still arrive, bringing the join and the runningChanged_ call with them.
        ShowWindow(window_, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

} // namespace kardiv
