// The line window as native Windows controls over its presentation model: the form's fields,
// "Iniciar" and "Parar" as child windows, the tiles, the tally and the record's state painted on
// the window itself. The model's changed call comes on the station's threads and is posted to
// the window's own.
#pragma once

#include "line_window_model.h"
#include "watched_readers.h"
#include "window_services.h"

#include <functional>
#include <string>
#include <windows.h>

namespace kardiv {

// The ids of the window's child controls.
enum LineControl : int {
    ScriptField = 100,
    ScriptBrowse,
    RecordField,
    OnceBox,
    SlotsField,
    SlotsBrowse,
    StationField,
    LotField,
    OperatorField,
    StartButton,
    StopButton,
    RefusalText,
    FirstCaption, // the fields' captions follow
};

class LineWindow {
public:
    // runningChanged: told on the window's thread when a line starts and when it has ended.
    // services: the file dialogs of the browse buttons.
    LineWindow(WindowServices& services, LockKeys keys,
               std::function<void(bool running)> runningChanged);
    ~LineWindow();
    LineWindow(const LineWindow&) = delete;
    LineWindow& operator=(const LineWindow&) = delete;

    // Makes the window the first time, beside owner, then shows it and brings it forward.
    bool Show(HWND owner);
    HWND Handle() const { return window_; }
    LineWindowModel& Model() { return model_; }
    // Draws the form, the buttons and the board as the model holds them now.
    void Refresh();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    void Place();
    void Command(int id);
    void ReadForm();
    void Browse(int field, const char* filter);
    void Paint(HDC dc);
    int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
    RECT Board() const;
    void MakeFonts();
    void DeleteFonts();

    WindowServices& services_;
    WatchedReaders readers_;
    LineWindowModel model_;
    std::function<void(bool)> runningChanged_;
    bool shownRunning_ = false;
    HWND window_ = nullptr;
    int dpi_ = 96;
    HFONT controlsFont_ = nullptr;
    HFONT stateFont_ = nullptr;
    HFONT socketFont_ = nullptr;
    HFONT detailFont_ = nullptr;
    HFONT reasonFont_ = nullptr;
};

} // namespace kardiv
