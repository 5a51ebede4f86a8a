// The rules that tie a reader's settings together, as the window applies them on a user's action:
// the sentinel cycle, the standard delimiters' switch, the interface rule and the delimiter
// presets. The window's own side of them (what is enabled, listed or shown) is ConfigForm's.
#pragma once

#include "reader_settings.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace kardiv {

// The mode the standard delimiters' switch goes to from the settings' mode.
SentinelMode NextSentinelMode(const ReaderSettings& settings, std::uint16_t revision);
// Goes to the next mode; the standard delimiters are on in any mode but Off.
void SentinelCycle(ReaderSettings& settings, std::uint16_t revision);
// The switch set as a click sets it: a change runs the cycle, which has the last word.
void SetStandardDelimiters(ReaderSettings& settings, bool on, std::uint16_t revision);

// Every delimiter text empty, English and Mac mode off.
void ClearDelimiters(ReaderSettings& settings);

// A change of the reader's interface clears the delimiters, steps the sentinels once, drops the
// option the interface lacks (BCC with HID, forced capitals with VCP) and applies the
// interface's first preset.
void SetReaderInterface(ReaderSettings& settings, bool hid, std::uint16_t revision);
// The same, once settings.readerHid already holds the new interface.
void InterfaceChanged(ReaderSettings& settings, std::uint16_t revision);

// The delimiter presets an interface offers, the first one its default.
std::span<const std::string_view> PresetNames(bool hid);
// Clears the delimiters and fills in the named preset's.
void ApplyPreset(ReaderSettings& settings, std::string_view preset, std::uint16_t revision);
// The preset (an index into PresetNames) the settings' delimiters are; 0 when none is.
int RecognisedPreset(const ReaderSettings& settings);

// The next send order (after the last, the first), every track sent.
void SwapSequence(ReaderSettings& settings);

// The settings' send order has the track (an unused row has none).
bool InSendOrder(const ReaderSettings& settings, int track);
// The track is enabled and in the send order.
bool TrackSent(const ReaderSettings& settings, int track);

} // namespace kardiv
