// A reader's reply is taken as it comes once its CRC matches: any 60 bytes (unused send-order
// rows, prefixes at the end of a group, bytes above 0x7F) must read as settings, build again and
// survive a script saved from them.
#include "config_block_codec.h"
#include "fuzz_settings_bench.h"
#include "settings_block.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    if (size < 1 + ConfigBlockSize) {
        return 0;
    }
    const std::uint16_t revision = data[0] & 1 ? 0x0150 : 0x0130;
    ConfigBuffer buffer;
    buffer.fill(0xFF);
    std::copy_n(data + 1, ConfigBlockSize, buffer.begin());
    const ReaderSettings settings = SettingsOfBlock(buffer, revision);
    BuildConfigBlock(settings, revision);
    CheckScriptLoadsBack(revision, settings);
    return 0;
}
