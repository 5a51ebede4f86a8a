/*
 * Collects what a reader sends into five labels and widens the window as the text grows.
 * ShowReceivedByte and ShowKeystroke follow the same path: clear the display after a pause,
 * restart the idle count, append the text, move to the next line where one ends, and fit the
 * width. Received bytes also use LineBreakPending, which puts a break off until the next byte
 * shows whether it still belongs to the line. SetLines must supply the labels before text can
 * show; null entries are skipped.
 */
#include "card_monitor.h"

#include "byte_names.h"
#include "delimiter_notation.h"

#include <algorithm>
#include <cmath>

namespace kardiv {
namespace {

constexpr int ClosedWidth = 456;
constexpr int WidestWindow = 1000;
constexpr int WidthStep = 34;
constexpr int PictureHiddenWidth = 724;
// A pause of more than this many 100 ms ticks starts the display afresh.
constexpr int IdleLimit = 3;
constexpr int LineCount = 5;

constexpr std::uint8_t Etx = 3;
constexpr std::uint8_t Lf = 10;
constexpr std::uint8_t Cr = 13;
constexpr std::uint8_t EnterKey = 13;

} // namespace

void CardMonitor::SetLines(const std::array<Control*, 5>& lines) {
    lines_ = lines;
    MonitorLine = 1;
}

// Only the modes and the line state go back; captions and window width stay as they are.
void CardMonitor::Reset() {
    HidMonitorOn = false;
    VcpMonitorOn = false;
    MonitorLine = 1;
    LineBreakPending = false;
}

std::string CardMonitor::ReceivedByteText(std::uint8_t b) {
    if (b == 0) {
        return "";
    }
    if (b < 32) {
        std::string name(1, '<');
        name += ControlNames[b];
        name += '>';
        return name;
    }
    // Above 0x7F a lone byte is no character of the window's UTF-8 texts: shown by its code,
    // it cannot pass for a character the reader did not send.
    if (b > 0x7F) {
        return ByteName(b);
    }
    if (b == '&') {
        return "&&";
    }
    return std::string(1, static_cast<char>(b));
}

void CardMonitor::ShowReceivedByte(std::uint8_t b) {
    // A zero byte adds no text and leaves the idle count alone, but still lets the window grow by
    // one step.
    if (b == 0) {
        FitMonitorWidth();
        return;
    }
    if (host_.IdleTicks() > IdleLimit || MonitorLine > host_.EnabledTrackCount()) {
        ClearLines();
        LineBreakPending = false;
    }
    host_.ResetIdleTicks();
    // ETX, CR and LF still belong to the line just ended: for CR LF the CR defers the break, then
    // the LF is appended to the same line and breaks it once.
    if (LineBreakPending && b != Etx && b != Cr && b != Lf) {
        NextMonitorLine();
    }
    LineBreakPending = false;
    Append(ReceivedByteText(b));
    if (b == Etx || b == Lf) {
        NextMonitorLine();
    } else if (b == Cr || b == '?') {
        LineBreakPending = true;
    }
    FitMonitorWidth();
}

void CardMonitor::ShowKeystroke(std::uint16_t key, ShiftState shift) {
    host_.FocusWindow();
    std::optional<std::string> text = AbntKeyTable(KeyColumn::Monitor, key, shift);
    if (!text) {
        FitMonitorWidth();
        return;
    }
    if (host_.IdleTicks() > IdleLimit) {
        ClearLines();
    }
    host_.ResetIdleTicks();
    Append(*text);
    if (key == EnterKey) {
        NextMonitorLine();
    }
    FitMonitorWidth();
}

void CardMonitor::NextMonitorLine() {
    if (MonitorLine >= LineCount) {
        return;
    }
    ++MonitorLine;
    if (Control* line = lines_[MonitorLine - 1]) {
        line->caption.clear();
    }
}

void CardMonitor::FitMonitorWidth() {
    int widest = 0;
    for (const Control* line : lines_) {
        if (line != nullptr) {
            widest = std::max(widest, host_.TextWidth(line->caption));
        }
    }
    int width = host_.WindowWidth();
    // One call adds at most one step of 34, so a long line needs several calls to fit; from 456,
    // sixteen steps reach exactly 1000.
    if (width < WidestWindow && widest + WidthStep > width) {
        width += WidthStep;
        host_.SetWindowWidth(width);
    }
    // The formula below has come down to 0.4 at 724, so 0 from there on continues it and keeps the
    // position from going negative. At 490 it gives 3982 tenths, hence 398.
    if (width >= PictureHiddenWidth) {
        host_.SetModelPictureLeft(0);
        return;
    }
    // 456 - 1.7 * growth, in tenths so that halves are exact and round to even.
    double tenths = ClosedWidth * 10 - 17 * (width - ClosedWidth);
    host_.SetModelPictureLeft(static_cast<int>(std::nearbyint(tenths / 10.0)));
}

void CardMonitor::ClearLines() {
    for (Control* line : lines_) {
        if (line != nullptr) {
            line->caption.clear();
        }
    }
    host_.SetWindowWidth(ClosedWidth);
    MonitorLine = 1;
}

void CardMonitor::Append(std::string_view text) {
    // MonitorLine is public and can be set from outside; the clamp keeps the index within the five
    // labels.
    MonitorLine = std::clamp(MonitorLine, 1, LineCount);
    if (Control* line = lines_[MonitorLine - 1]) {
        line->caption += text;
    }
}

} // namespace kardiv
