// The reader's 60-byte configuration image: its layout, the CRC that guards it, the send-order
// table and the delimiter groups. The settings side (assembly from the window, application back
// onto it) is ConfigForm's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {

inline constexpr std::size_t ConfigBlockSize = 60;
// The exchange keeps the image in a slightly larger buffer; bytes 60 to 64 stay 0xFF.
inline constexpr std::size_t WorkingBufferSize = 65;
using ConfigBuffer = std::array<std::uint8_t, WorkingBufferSize>;

// Offsets of TConfigBlock's fields.
namespace TConfigBlock {
inline constexpr std::size_t TrackOptions = 0;
inline constexpr std::size_t InterfaceOptions = 1;
inline constexpr std::size_t Track1Start = 2;
inline constexpr std::size_t Track1End = 9;
inline constexpr std::size_t Track2Start = 16;
inline constexpr std::size_t Track2End = 23;
inline constexpr std::size_t Track3Start = 30;
inline constexpr std::size_t Track3End = 37;
inline constexpr std::size_t GlobalStart = 44;
inline constexpr std::size_t GlobalEnd = 51;
inline constexpr std::size_t Crc = 58;
inline constexpr std::size_t GroupSize = 7;
} // namespace TConfigBlock

// TrackOptions bits.
inline constexpr std::uint8_t SequenceIndexMask = 0x07;
inline constexpr std::uint8_t TwoTrackHeadBit = 0x08;
inline constexpr std::uint8_t Track1EnabledBit = 0x10;
inline constexpr std::uint8_t Track2EnabledBit = 0x20;
inline constexpr std::uint8_t Track3EnabledBit = 0x40;
inline constexpr std::uint8_t StandardDelimitersBit = 0x80;
// InterfaceOptions bits.
inline constexpr std::uint8_t ReaderHidBit = 0x01;
inline constexpr std::uint8_t KeyboardHidBits = 0x06;
inline constexpr std::uint8_t KeyboardHidReadBit = 0x02;
inline constexpr std::uint8_t MacModeBit = 0x08;
inline constexpr std::uint8_t SendBccBit = 0x10;
inline constexpr std::uint8_t SendErrorBit = 0x20;
inline constexpr std::uint8_t ForceCapitalsBit = 0x40;
inline constexpr std::uint8_t EnglishModeBit = 0x80;

// CRC-16/CCITT-FALSE (poly 0x1021, init 0xFFFF, no reflection, no final XOR).
std::uint16_t BlockCrc16(std::span<const std::uint8_t> bytes);
// The stored CRC (bytes 58 and 59, high first) equals the one computed over bytes 0 to 57.
bool BlockCrcMatches(const ConfigBuffer& buffer);
// Stores the CRC of bytes 0 to 57 at 58 and 59.
void StoreBlockCrc(ConfigBuffer& buffer);

// Rows 0 to 5 give the track numbers in the order sent; rows 6 and 7 are zeros, so any 3-bit
// index can be looked up (and under them no track counts as enabled).
extern const std::array<std::array<std::uint8_t, 3>, 8> SendSequenceTable;

// Writes the bytes of three delimiter texts and a 0x00 terminator at offset; the rest of the
// group keeps what the buffer held (0xFF after assembly starts).
void EncodeDelimiterGroup(ConfigBuffer& buffer, std::string_view first, std::string_view second,
                          std::string_view third, std::size_t offset, bool hid);

struct DelimiterPair {
    std::string first;
    std::string second;
    bool operator==(const DelimiterPair&) const = default;
};

// Reads the group at offset back into the texts of its two fields. With the standard-delimiters
// bit of byte 0 set, sentinels are dropped and ColonSeen follows a leading "?" or ":".
DelimiterPair DecodeDelimiterGroup(const ConfigBuffer& buffer, std::size_t offset, bool hid,
                                   bool& ColonSeen);

} // namespace kardiv
