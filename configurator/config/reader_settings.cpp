#include "reader_settings.h"

namespace kardiv {

const std::array<std::uint8_t, 3>& ReaderSettings::Sequence() const {
    return SendSequenceTable[sequenceRow & SequenceIndexMask];
}

ReaderSettings DesignedSettings() {
    ReaderSettings s;
    s.readerHid = false;
    s.trackEnabled = {true, true, true};
    return s;
}

ReaderSettings StartSettings() {
    ReaderSettings s = DesignedSettings();
    s.readerHid = true;
    return s;
}

std::optional<std::uint8_t> SequenceRowOf(const std::array<std::uint8_t, 3>& sequence) {
    for (std::uint8_t row = 0; row < 6; ++row) {
        if (SendSequenceTable[row] == sequence) {
            return row;
        }
    }
    return std::nullopt;
}

const std::array<DelimiterGroup, 8> DelimiterGroups = {{
    {TConfigBlock::Track1Start, "E_DiT11", "E_DiT12", "&M1S", SentinelPlace::StartOfTrack1},
    {TConfigBlock::Track1End, "E_DfT11", "E_DfT12", "&M1E", SentinelPlace::End},
    {TConfigBlock::Track2Start, "E_DiT21", "E_DiT22", "&M2S", SentinelPlace::StartOfTracks23},
    {TConfigBlock::Track2End, "E_DfT21", "E_DfT22", "&M2E", SentinelPlace::End},
    {TConfigBlock::Track3Start, "E_DiT31", "E_DiT32", "&M3S", SentinelPlace::StartOfTracks23},
    {TConfigBlock::Track3End, "E_DfT31", "E_DfT32", "&M3E", SentinelPlace::End},
    {TConfigBlock::GlobalStart, "E_DiG1", "E_DiG2", "&MGS", SentinelPlace::None},
    {TConfigBlock::GlobalEnd, "E_DfG1", "E_DfG2", "&MGE", SentinelPlace::None},
}};

} // namespace kardiv
