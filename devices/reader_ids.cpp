/*
 * Converts reader ids, revisions, ports and model names to text, some of them back, and builds the
 * device watch's configuration. ReaderPids drives both the search by model name and the list of
 * watched ids. No state is kept between calls.
 */
#include "reader_ids.h"

#include "hex_text.h"

#include <cstdio>

namespace kardiv {

std::uint16_t DefaultReaderVid() {
    return KARDIV_READER_VID;
}

std::optional<std::uint16_t> ParseUsbId(std::string_view text) {
    // A bare "0x" keeps its prefix and is refused below, at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    std::uint16_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // Four digits at most, so no bits are lost: "418" goes 0x4, 0x41, 0x418.
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

std::string FormatHardwareId(std::uint16_t vid, std::uint16_t pid) {
    char text[32];
    std::snprintf(text, sizeof text, "VID_%.4x&PID_%.4x", vid, pid);
    return text;
}

std::string RevisionText(std::uint16_t revision) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X.%02X", revision >> 8, revision & 0xFF);
    return text;
}

std::string PortLabel(const T_Attributes& reader) {
    // With neither number nor path the label is "COM0".
    return reader.Com != 0 || reader.Path.empty() ? "COM" + std::to_string(reader.Com)
                                                  : reader.Path;
}

std::string ReaderModelName(std::uint16_t pid) {
    switch (pid) {
    case VRN418Pid:
        return std::string(VRN418Name);
    case VRK652Pid:
        return std::string(VRK652Name);
    default:
        return "";
    }
}

std::optional<std::uint16_t> ParseModelName(std::string_view name) {
    for (const std::uint16_t pid : ReaderPids) {
        const std::string model = ReaderModelName(pid);
        // substr throws on a name shorter than four characters, so each entry of ReaderPids needs
        // its case in ReaderModelName.
        if (name == model || name == std::string_view(model).substr(4)) {
            return pid;
        }
    }
    return std::nullopt;
}

T_Watch_Config ReaderWatchConfig(std::uint16_t vid, TInsertedHandler onInserted,
                                 TRemovedHandler onRemoved) {
    T_Watch_Config config;
    config.On_Inserted = std::move(onInserted);
    config.On_Removed = std::move(onRemoved);
    config.Interface_Guid = UsbDeviceInterfaceGuid;
    config.Device_Name = "VRN418";
    // Ids has ten places; those left empty end the list in TDeviceWatch::Start.
    for (std::size_t i = 0; i < ReaderPids.size(); ++i) {
        config.Ids[i] = FormatHardwareId(vid, ReaderPids[i]);
    }
    return config;
}

} // namespace kardiv
