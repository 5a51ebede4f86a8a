// The card monitor's five lines on a terminal, redrawn as bytes arrive, as the window's monitor
// shows them (a line is cleared after a pause, so a card that follows closely may replace one).
#pragma once

#include "card_monitor.h"
#include "reader_form.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace kardiv {

class TerminalMonitor final : private MonitorHost {
public:
    // The lines are the window's monitor labels; the tracks the settings send decide the line
    // breaks.
    TerminalMonitor(const ReaderForm& form, std::ostream& out);
    TerminalMonitor(const TerminalMonitor&) = delete;
    TerminalMonitor& operator=(const TerminalMonitor&) = delete;

    void ShowByte(std::uint8_t byte) { monitor_.ShowReceivedByte(byte); }
    // Every 100 ms, as the window's idle timer.
    void IdleTick() { ++idleTicks_; }
    // Draws the lines again when they changed.
    void Redraw();

private:
    int IdleTicks() const override { return idleTicks_; }
    void ResetIdleTicks() override { idleTicks_ = 0; }
    int EnabledTrackCount() const override { return enabledTracks_; }
    int WindowWidth() const override { return width_; }
    void SetWindowWidth(int width) override { width_ = width; }
    void SetModelPictureLeft(int) override {}
    int TextWidth(std::string_view caption) const override;
    void FocusWindow() override {}

    std::array<Control, 5> lineControls_{};
    std::array<Control*, 5> lines_{};
    CardMonitor monitor_;
    std::ostream& out_;
    std::string shown_;
    int idleTicks_ = 0;
    int enabledTracks_ = 0;
    int width_ = 0;
};

} // namespace kardiv
