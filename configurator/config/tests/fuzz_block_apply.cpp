// A reader's reply is taken as it comes once its CRC matches: any 60 bytes (unused send-order
// rows, prefixes at the end of a group, bytes above 0x7F) must apply, build again and survive a
// script saved from them.
#include "config_block_codec.h"
#include "fuzz_form_bench.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    if (size < 1 + ConfigBlockSize) {
        return 0;
    }
    const std::uint16_t revision = data[0] & 1 ? 0x0150 : 0x0130;
    FuzzForm f(revision);
    ConfigBuffer buffer;
    buffer.fill(0xFF);
    std::copy_n(data + 1, ConfigBlockSize, buffer.begin());
    f.form.ApplyConfigBlock(buffer);
    f.form.BuildConfigBlock();
    CheckScriptLoadsBack(revision, f.form.CurrentScriptSettings());
    return 0;
}
