// A reader's settings as one value: what a reader's block holds, what a script records, and what
// the main window shows, with no window behind it.
#pragma once

#include "config_block_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kardiv {

enum class SentinelMode { Off, QuestionMark, Colon };

// Firmware below this refuses English mode, Mac mode and the Ç sentinels.
inline constexpr std::uint16_t EnglishMacColonRevision = 0x0140;

struct ReaderSettings {
    bool readerHid = true;
    bool keyboardHid = true;
    bool english = false;
    bool mac = false;
    // The row of SendSequenceTable; a reader can report one of the two unused rows.
    std::uint8_t sequenceRow = 0;
    std::array<bool, 3> trackEnabled{}; // by track number 1, 2, 3
    bool standardDelimiters = false;
    SentinelMode sentinels = SentinelMode::Off;
    bool sendError = false;
    bool forceCapitals = false;
    bool sendBcc = false;
    // In the groups' order: track 1 start and end, track 2, track 3, global start and end.
    std::array<DelimiterPair, 8> delimiters{};

    // The track numbers in the order sent; zeros under an unused row.
    const std::array<std::uint8_t, 3>& Sequence() const;
    bool operator==(const ReaderSettings&) const = default;
};

// The settings of the main window as designed, before its set-up runs: USB VCP reader, USB HID
// keyboard, every track sent in the order 1 2 3, nothing else.
ReaderSettings DesignedSettings();
// The settings the main window starts with: its set-up turns the reader's interface to USB HID.
ReaderSettings StartSettings();

// The row that sends the tracks in this order; nothing when no used row does.
std::optional<std::uint8_t> SequenceRowOf(const std::array<std::uint8_t, 3>& sequence);

// Where a group's sentinel stands when the standard delimiters are on.
enum class SentinelPlace { None, StartOfTrack1, StartOfTracks23, End };

// One delimiter group of the block: its offset, the window's two fields for it, its script
// directive and its sentinel's place.
struct DelimiterGroup {
    std::size_t offset;
    std::string_view firstField;
    std::string_view secondField;
    std::string_view directive;
    SentinelPlace sentinel;
};

// In the order of ReaderSettings::delimiters.
extern const std::array<DelimiterGroup, 8> DelimiterGroups;

} // namespace kardiv
