// The card monitor's display: what a reader sends, shown on five lines below the settings, as
// serial bytes (VCP) or as the keys a HID reader types. Switching it on and off, and the window
// layout that goes with it, belong to the main window.
#pragma once

#include "abnt_key_table.h"
#include "control.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kardiv {

// What the display reads and changes outside its five lines.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;
    virtual int IdleTicks() const = 0;
    virtual void ResetIdleTicks() = 0;
    virtual int EnabledTrackCount() const = 0;
    virtual int WindowWidth() const = 0;
    virtual void SetWindowWidth(int width) = 0;
    virtual void SetModelPictureLeft(int left) = 0;
    // Width in pixels of a label showing caption ("&&" shows as one ampersand).
    virtual int TextWidth(std::string_view caption) const = 0;
    virtual void FocusWindow() = 0;
};

class CardMonitor {
public:
    explicit CardMonitor(MonitorHost& host) : host_(host) {}

    // The labels L_L1Read to L_L5Read; the next line becomes 1.
    void SetLines(const std::array<Control*, 5>& lines);

    void ShowReceivedByte(std::uint8_t b);
    void ShowKeystroke(std::uint16_t key, ShiftState shift);
    void NextMonitorLine();
    void FitMonitorWidth();

    // Clears both modes and the line state, as at start-up.
    void Reset();

    bool HidMonitorOn = false;
    bool VcpMonitorOn = false;
    int MonitorLine = 1;
    bool LineBreakPending = false;

    // How a received byte is shown: "<STX>" for control bytes, "<C7>" above 0x7F, "&&" for the
    // ampersand, nothing for 0x00, the one-byte character otherwise.
    static std::string ReceivedByteText(std::uint8_t b);

private:
    void ClearLines();
    void Append(std::string_view text);

    MonitorHost& host_;
    std::array<Control*, 5> lines_{};
};

} // namespace kardiv
