// The settings a reader's block holds, read through a copy of the window's own controls: the
// form's rules need the whole window to apply a block, and no window is shown for it.
#pragma once

#include "config_block_codec.h"
#include "settings_comparison.h"

#include <cstdint>

namespace kardiv {
class ControlSet;
}

namespace kardiv {

// What a read-back image (length and CRC already checked) holds, as the window would show it
// after a read, without touching any window.
ReaderSettings SettingsOfBlock(const ConfigBuffer& block, std::uint16_t firmwareRevision);

// The image the window's settings give once a reader takes them, past the firmware gates and
// without a box: built on a copy of the window's controls.
ConfigBuffer BlockOfWindow(const ControlSet& window, int sequenceIndex);

} // namespace kardiv
