#include "settings_rules.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace kardiv {
namespace {

// Indexes into ReaderSettings::delimiters.
constexpr std::array<std::size_t, 3> TrackStarts = {0, 2, 4};
constexpr std::array<std::size_t, 3> TrackEnds = {1, 3, 5};
constexpr std::size_t GlobalStart = 6;
constexpr std::size_t GlobalEnd = 7;

constexpr std::array<std::string_view, 3> HidPresets = {"Usuário", "Enter", "^A..^B Enter"};
constexpr std::array<std::string_view, 4> VcpPresets = {"_", "CR", "CR LF", "STX..ETX"};

std::string& First(ReaderSettings& s, std::size_t group) {
    return s.delimiters[group].first;
}
std::string& Second(ReaderSettings& s, std::size_t group) {
    return s.delimiters[group].second;
}

} // namespace

SentinelMode NextSentinelMode(const ReaderSettings& settings, std::uint16_t revision) {
    if (settings.sentinels == SentinelMode::Off) {
        return SentinelMode::QuestionMark;
    }
    if (settings.english || revision < EnglishMacColonRevision || !settings.readerHid) {
        return SentinelMode::Off;
    }
    return settings.sentinels == SentinelMode::QuestionMark ? SentinelMode::Colon
                                                            : SentinelMode::Off;
}

void SentinelCycle(ReaderSettings& settings, std::uint16_t revision) {
    settings.sentinels = NextSentinelMode(settings, revision);
    settings.standardDelimiters = settings.sentinels != SentinelMode::Off;
}

void SetStandardDelimiters(ReaderSettings& settings, bool on, std::uint16_t revision) {
    if (settings.standardDelimiters != on) {
        settings.standardDelimiters = on;
        SentinelCycle(settings, revision);
    }
}

void ClearDelimiters(ReaderSettings& settings) {
    for (DelimiterPair& pair : settings.delimiters) {
        pair = {};
    }
    settings.english = false;
    settings.mac = false;
}

void SetReaderInterface(ReaderSettings& settings, bool hid, std::uint16_t revision) {
    if (settings.readerHid != hid) {
        settings.readerHid = hid;
        InterfaceChanged(settings, revision);
    }
}

void InterfaceChanged(ReaderSettings& settings, std::uint16_t revision) {
    const bool hid = settings.readerHid;
    ClearDelimiters(settings);
    if (settings.standardDelimiters) {
        SentinelCycle(settings, revision);
    }
    (hid ? settings.sendBcc : settings.forceCapitals) = false;
    ApplyPreset(settings, PresetNames(hid)[0], revision);
}

std::span<const std::string_view> PresetNames(bool hid) {
    if (hid) {
        return HidPresets;
    }
    return VcpPresets;
}

void ApplyPreset(ReaderSettings& settings, std::string_view preset, std::uint16_t revision) {
    ClearDelimiters(settings);
    auto fill = [&settings](std::span<const std::size_t> groups, bool second,
                            std::string_view text) {
        for (std::size_t group : groups) {
            (second ? Second(settings, group) : First(settings, group)) = text;
        }
    };
    if (preset == "Enter") {
        fill(TrackEnds, false, "ENTER");
        SetStandardDelimiters(settings, true, revision);
    } else if (preset == "^A..^B Enter") {
        const std::array<std::size_t, 2> laterStarts = {TrackStarts[1], TrackStarts[2]};
        const std::array<std::size_t, 2> laterEnds = {TrackEnds[1], TrackEnds[2]};
        fill(laterStarts, false, "^A");
        fill(laterEnds, false, "^B");
        First(settings, TrackEnds[0]) = "ENTER";
        fill(laterEnds, true, "ENTER");
        SetStandardDelimiters(settings, true, revision);
    } else if (preset == "CR" || preset == "CR LF") {
        fill(TrackEnds, false, "CR");
        if (preset == "CR LF") {
            fill(TrackEnds, true, "LF");
        }
    } else if (preset == "STX..ETX") {
        fill(TrackStarts, false, "STX");
        fill(TrackEnds, false, "ETX");
    }
}

int RecognisedPreset(const ReaderSettings& settings) {
    if (settings.readerHid) {
        return 0;
    }
    auto all = [&settings](std::span<const std::size_t> groups, bool second,
                           std::string_view text) {
        return std::all_of(groups.begin(), groups.end(), [&](std::size_t group) {
            const DelimiterPair& pair = settings.delimiters[group];
            return (second ? pair.second : pair.first) == text;
        });
    };
    for (std::size_t group : {GlobalStart, GlobalEnd}) {
        if (!settings.delimiters[group].first.empty() ||
            !settings.delimiters[group].second.empty()) {
            return 0;
        }
    }
    if (!all(TrackStarts, true, "")) {
        return 0;
    }
    const bool crEnds = all(TrackEnds, false, "CR");
    const bool noSecondEnds = all(TrackEnds, true, "");
    if (all(TrackStarts, false, "")) {
        if (noSecondEnds && crEnds) {
            return 1;
        }
        if (all(TrackEnds, true, "LF") && crEnds) {
            return 2;
        }
    }
    if (all(TrackStarts, false, "STX") && noSecondEnds && all(TrackEnds, false, "ETX")) {
        return 3;
    }
    return 0;
}

void SwapSequence(ReaderSettings& settings) {
    // A read-back can leave one of the two unused rows selected; the next press starts over.
    settings.sequenceRow = settings.sequenceRow + 1 >= 6 ? 0 : settings.sequenceRow + 1;
    settings.trackEnabled = {true, true, true};
}

bool InSendOrder(const ReaderSettings& settings, int track) {
    const auto& row = settings.Sequence();
    return std::find(row.begin(), row.end(), track) != row.end();
}

bool TrackSent(const ReaderSettings& settings, int track) {
    return settings.trackEnabled[track - 1] && InSendOrder(settings, track);
}

} // namespace kardiv
