// The settings turned into the reader's image, and a returned image put back into them.
#include "config_form.h"

#include <array>

namespace kardiv {
namespace {

// Each group of the image with the fields that feed it; the sentinel, where a group carries one,
// stands in the place given.
enum class SentinelPlace { None, StartOfTrack1, StartOfTracks23, End };

// The two names are looked up in the ControlSet, so a misspelt one throws out_of_range at the
// first build or apply, not at compile time.
struct GroupFields {
    std::size_t offset;
    std::string_view first;
    std::string_view second;
    SentinelPlace sentinel;
};

// BuildConfigBlock and ApplyConfigBlock both walk this table, which keeps a field tied to the same
// group in both directions. Track 1 has a start place of its own because its sentinel differs from
// the one tracks 2 and 3 share.
constexpr std::array<GroupFields, 8> Groups = {{
    {TConfigBlock::Track1Start, "E_DiT11", "E_DiT12", SentinelPlace::StartOfTrack1},
    {TConfigBlock::Track1End, "E_DfT11", "E_DfT12", SentinelPlace::End},
    {TConfigBlock::Track2Start, "E_DiT21", "E_DiT22", SentinelPlace::StartOfTracks23},
    {TConfigBlock::Track2End, "E_DfT21", "E_DfT22", SentinelPlace::End},
    {TConfigBlock::Track3Start, "E_DiT31", "E_DiT32", SentinelPlace::StartOfTracks23},
    {TConfigBlock::Track3End, "E_DfT31", "E_DfT32", SentinelPlace::End},
    {TConfigBlock::GlobalStart, "E_DiG1", "E_DiG2", SentinelPlace::None},
    {TConfigBlock::GlobalEnd, "E_DfG1", "E_DfG2", SentinelPlace::None},
}};

struct Sentinels {
    std::string_view track1Start;
    std::string_view tracks23Start;
    std::string_view end;
};

} // namespace

std::optional<ConfigBuffer> ConfigForm::BuildConfigBlock() {
    ConfigBuffer buffer;
    buffer.fill(0xFF);
    const std::uint16_t revision = host_.FirmwareRevision();

    std::uint8_t trackOptions = static_cast<std::uint8_t>(SequenceIndex & SequenceIndexMask);
    const std::uint8_t trackBits[] = {Track1EnabledBit, Track2EnabledBit, Track3EnabledBit};
    for (int track = 1; track <= 3; ++track) {
        if (IsTrackEnabled(track)) {
            trackOptions |= trackBits[track - 1];
        }
    }
    if ((trackOptions & (Track1EnabledBit | Track2EnabledBit | Track3EnabledBit)) == 0) {
        host_.ShowNotice({NoticeCode::NoTrackEnabled, {}});
    }
    if (controls_["C_DLP"].checked) {
        trackOptions |= StandardDelimitersBit;
    }
    buffer[TConfigBlock::TrackOptions] = trackOptions;

    std::uint8_t interfaceOptions = 0;
    auto setIf = [&](std::string_view control, std::uint8_t bits) {
        if (controls_[control].checked) {
            interfaceOptions |= bits;
        }
    };
    setIf("RB_KDV_HID", ReaderHidBit);
    setIf("RB_KBD_HID", KeyboardHidBits);
    setIf("C_SendBCC", SendBccBit);
    setIf("C_SendError", SendErrorBit);
    setIf("C_Capital", ForceCapitalsBit);
    const bool oldFirmware = revision < EnglishMacColonRevision;
    if (EnglishMode()) {
        if (oldFirmware) {
            host_.ShowNotice({NoticeCode::OldFirmwareEnglishMode, {}});
            return std::nullopt;
        }
        interfaceOptions |= EnglishModeBit;
    }
    if (MacMode()) {
        if (oldFirmware) {
            host_.ShowNotice({NoticeCode::OldFirmwareMacMode, {}});
            return std::nullopt;
        }
        interfaceOptions |= MacModeBit;
    }
    buffer[TConfigBlock::InterfaceOptions] = interfaceOptions;

    Sentinels sentinels;
    switch (CurrentSentinelMode()) {
    case SentinelMode::QuestionMark:
        sentinels = {"%", ";", "?"};
        break;
    case SentinelMode::Colon:
        if (oldFirmware) {
            host_.ShowNotice({NoticeCode::OldFirmwareCedilla, {}});
            return std::nullopt;
        }
        sentinels = {"%", "Ç", ":"};
        break;
    case SentinelMode::Off:
        break;
    }

    const bool hid = ReaderHid();
    for (const GroupFields& g : Groups) {
        const std::string& first = controls_[g.first].caption;
        const std::string& second = controls_[g.second].caption;
        switch (g.sentinel) {
        case SentinelPlace::End:
            EncodeDelimiterGroup(buffer, sentinels.end, first, second, g.offset, hid);
            break;
        case SentinelPlace::StartOfTrack1:
            EncodeDelimiterGroup(buffer, first, second, sentinels.track1Start, g.offset, hid);
            break;
        case SentinelPlace::StartOfTracks23:
            EncodeDelimiterGroup(buffer, first, second, sentinels.tracks23Start, g.offset, hid);
            break;
        case SentinelPlace::None:
            EncodeDelimiterGroup(buffer, first, second, "", g.offset, hid);
            break;
        }
    }
    StoreBlockCrc(buffer);
    return buffer;
}

void ConfigForm::ApplyConfigBlock(const ConfigBuffer& buffer) {
    const std::uint8_t trackOptions = buffer[TConfigBlock::TrackOptions];
    const std::uint8_t interfaceOptions = buffer[TConfigBlock::InterfaceOptions];

    // The interface goes first: changing it clears the delimiters and both modes.
    controls_.SetChecked(controls_[interfaceOptions & ReaderHidBit ? "RB_KDV_HID" : "RB_KDV_VCP"],
                         true);
    controls_.SetChecked(
        controls_[interfaceOptions & KeyboardHidReadBit ? "RB_KBD_HID" : "RB_KBD_VCP"], true);

    SequenceIndex = trackOptions & SequenceIndexMask;
    ShowSequence();
    const std::uint8_t trackBits[] = {Track1EnabledBit, Track2EnabledBit, Track3EnabledBit};
    for (int track = 1; track <= 3; ++track) {
        SetTrackEnabled(track, (trackOptions & trackBits[track - 1]) != 0);
    }
    host_.SetTwoTrackHead((trackOptions & TwoTrackHeadBit) != 0);

    // These writes run a control's handler when its state really changes, so they stay ahead of
    // the delimiter texts, which are then written over whatever a handler left in the fields.
    controls_.SetChecked(controls_["C_DLP"], (trackOptions & StandardDelimitersBit) != 0);
    controls_.SetChecked(controls_["C_SendBCC"], (interfaceOptions & SendBccBit) != 0);
    controls_.SetChecked(controls_["C_SendError"], (interfaceOptions & SendErrorBit) != 0);
    controls_.SetChecked(controls_["C_Capital"], (interfaceOptions & ForceCapitalsBit) != 0);
    SetEnglishMode((interfaceOptions & EnglishModeBit) != 0);
    SetMacMode((interfaceOptions & MacModeBit) != 0);

    // Declared outside the loop because the sentinel mode is chosen only after all eight groups
    // have been decoded.
    bool colonSeen = false;
    const bool hid = ReaderHid();
    for (const GroupFields& g : Groups) {
        DelimiterPair texts = DecodeDelimiterGroup(buffer, g.offset, hid, colonSeen);
        // Captions are assigned directly, so no handler runs for them.
        controls_[g.first].caption = std::move(texts.first);
        controls_[g.second].caption = std::move(texts.second);
    }

    SentinelMode result = SentinelMode::Off;
    // Without the standard delimiters bit the mode is Off. With it, no colon gives QuestionMark,
    // and a colon gives Colon only for a HID reader at revision 0x0140 or later outside English
    // mode; the same colon from a VCP reader gives Off. EnglishMode() is asked here, so
    // SetEnglishMode must already have run.
    if (trackOptions & StandardDelimitersBit) {
        const bool colonAllowed =
            !EnglishMode() && host_.FirmwareRevision() >= EnglishMacColonRevision && hid;
        result = !colonSeen ? SentinelMode::QuestionMark
                            : (colonAllowed ? SentinelMode::Colon : SentinelMode::Off);
    }
    // The cycle reaches the mode from the one before it, so its own effects follow.
    const SentinelMode before[] = {SentinelMode::Colon, SentinelMode::Off,
                                   SentinelMode::QuestionMark};
    const SentinelMode preceding = before[static_cast<int>(result)];
    controls_["L_DT1"].caption = TrackOneCaption(preceding);
    SentinelCycle();

    // Runs once the fields hold their final texts.
    RecognisePreset();
    controls_["C_DLP"].enabled = true;
}

} // namespace kardiv
