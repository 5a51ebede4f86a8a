// A reader's settings turned into its 60-byte image, past the firmware gates, and a returned
// image read back into settings.
#pragma once

#include "config_block_codec.h"
#include "notice.h"
#include "reader_settings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kardiv {

struct BlockBuild {
    std::optional<ConfigBuffer> image; // nothing when a firmware gate refuses the settings
    // What the window shows on the way, in order: the no-track warning, a gate's refusal.
    std::vector<Notice> notices;
};

BlockBuild BuildConfigBlock(const ReaderSettings& settings, std::uint16_t firmwareRevision);

// What a returned image (length and CRC already checked) holds, as the window shows it after a
// read from a reader with this firmware.
ReaderSettings SettingsOfBlock(const ConfigBuffer& image, std::uint16_t firmwareRevision);

} // namespace kardiv
