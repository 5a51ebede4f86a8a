#include "settings_block.h"

#include "settings_rules.h"

#include <array>

namespace kardiv {
namespace {

constexpr std::array<std::uint8_t, 3> TrackBits = {Track1EnabledBit, Track2EnabledBit,
                                                   Track3EnabledBit};

struct Sentinels {
    std::string_view track1Start;
    std::string_view tracks23Start;
    std::string_view end;
};

std::uint8_t TrackOptions(const ReaderSettings& s, std::vector<Notice>& notices) {
    std::uint8_t options = s.sequenceRow & SequenceIndexMask;
    for (int track = 1; track <= 3; ++track) {
        if (TrackSent(s, track)) {
            options |= TrackBits[track - 1];
        }
    }
    if ((options & (Track1EnabledBit | Track2EnabledBit | Track3EnabledBit)) == 0) {
        notices.push_back({NoticeCode::NoTrackEnabled, {}});
    }
    if (s.standardDelimiters) {
        options |= StandardDelimitersBit;
    }
    return options;
}

// Nothing, with the refusal among the notices, when the firmware takes neither English nor
// Mac mode.
std::optional<std::uint8_t> InterfaceOptions(const ReaderSettings& s, bool oldFirmware,
                                             std::vector<Notice>& notices) {
    std::uint8_t options = 0;
    const std::array<std::pair<bool, std::uint8_t>, 5> bits = {{
        {s.readerHid, ReaderHidBit},
        {s.keyboardHid, KeyboardHidBits},
        {s.sendBcc, SendBccBit},
        {s.sendError, SendErrorBit},
        {s.forceCapitals, ForceCapitalsBit},
    }};
    for (const auto& [on, bit] : bits) {
        if (on) {
            options |= bit;
        }
    }
    if (s.english) {
        if (oldFirmware) {
            notices.push_back({NoticeCode::OldFirmwareEnglishMode, {}});
            return std::nullopt;
        }
        options |= EnglishModeBit;
    }
    if (s.mac) {
        if (oldFirmware) {
            notices.push_back({NoticeCode::OldFirmwareMacMode, {}});
            return std::nullopt;
        }
        options |= MacModeBit;
    }
    return options;
}

std::optional<Sentinels> SentinelsOf(SentinelMode mode, bool oldFirmware,
                                     std::vector<Notice>& notices) {
    switch (mode) {
    case SentinelMode::QuestionMark:
        return Sentinels{"%", ";", "?"};
    case SentinelMode::Colon:
        if (oldFirmware) {
            notices.push_back({NoticeCode::OldFirmwareCedilla, {}});
            return std::nullopt;
        }
        return Sentinels{"%", "Ç", ":"};
    case SentinelMode::Off:
        break;
    }
    return Sentinels{};
}

void EncodeGroups(ConfigBuffer& image, const ReaderSettings& s, const Sentinels& sentinels) {
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        const DelimiterGroup& group = DelimiterGroups[g];
        const std::string& first = s.delimiters[g].first;
        const std::string& second = s.delimiters[g].second;
        switch (group.sentinel) {
        case SentinelPlace::End:
            EncodeDelimiterGroup(image, sentinels.end, first, second, group.offset, s.readerHid);
            break;
        case SentinelPlace::StartOfTrack1:
            EncodeDelimiterGroup(image, first, second, sentinels.track1Start, group.offset,
                                 s.readerHid);
            break;
        case SentinelPlace::StartOfTracks23:
            EncodeDelimiterGroup(image, first, second, sentinels.tracks23Start, group.offset,
                                 s.readerHid);
            break;
        case SentinelPlace::None:
            EncodeDelimiterGroup(image, first, second, "", group.offset, s.readerHid);
            break;
        }
    }
}

} // namespace

BlockBuild BuildConfigBlock(const ReaderSettings& settings, std::uint16_t firmwareRevision) {
    BlockBuild built;
    ConfigBuffer image;
    image.fill(0xFF);
    const bool oldFirmware = firmwareRevision < EnglishMacColonRevision;
    image[TConfigBlock::TrackOptions] = TrackOptions(settings, built.notices);
    const auto interfaceOptions = InterfaceOptions(settings, oldFirmware, built.notices);
    if (!interfaceOptions) {
        return built;
    }
    image[TConfigBlock::InterfaceOptions] = *interfaceOptions;
    const auto sentinels = SentinelsOf(settings.sentinels, oldFirmware, built.notices);
    if (!sentinels) {
        return built;
    }
    EncodeGroups(image, settings, *sentinels);
    StoreBlockCrc(image);
    built.image = image;
    return built;
}

ReaderSettings SettingsOfBlock(const ConfigBuffer& image, std::uint16_t firmwareRevision) {
    const std::uint8_t trackOptions = image[TConfigBlock::TrackOptions];
    const std::uint8_t interfaceOptions = image[TConfigBlock::InterfaceOptions];
    ReaderSettings s;
    s.readerHid = (interfaceOptions & ReaderHidBit) != 0;
    s.keyboardHid = (interfaceOptions & KeyboardHidReadBit) != 0;
    s.sequenceRow = trackOptions & SequenceIndexMask;
    for (int track = 1; track <= 3; ++track) {
        s.trackEnabled[track - 1] =
            InSendOrder(s, track) && (trackOptions & TrackBits[track - 1]) != 0;
    }
    s.sendBcc = (interfaceOptions & SendBccBit) != 0;
    s.sendError = (interfaceOptions & SendErrorBit) != 0;
    s.forceCapitals = (interfaceOptions & ForceCapitalsBit) != 0;
    s.english = (interfaceOptions & EnglishModeBit) != 0;
    s.mac = (interfaceOptions & MacModeBit) != 0;

    bool colonSeen = false;
    for (std::size_t g = 0; g < DelimiterGroups.size(); ++g) {
        s.delimiters[g] =
            DecodeDelimiterGroup(image, DelimiterGroups[g].offset, s.readerHid, colonSeen);
    }
    if (trackOptions & StandardDelimitersBit) {
        const bool colonAllowed =
            !s.english && firmwareRevision >= EnglishMacColonRevision && s.readerHid;
        s.sentinels = !colonSeen ? SentinelMode::QuestionMark
                                 : (colonAllowed ? SentinelMode::Colon : SentinelMode::Off);
    }
    s.standardDelimiters = s.sentinels != SentinelMode::Off;
    return s;
}

} // namespace kardiv
