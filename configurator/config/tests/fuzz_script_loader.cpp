// Scripts come from anywhere a user can drop a file: whatever the bytes, loading one gives a
// message or settings the block can be built from and written back, never a crash or a hang;
// the script written back loads again to the same settings.
#include "fuzz_settings_bench.h"
#include "script_text.h"
#include "settings_block.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    const std::uint16_t revision = size > 0 && (data[0] & 1) ? 0x0150 : 0x0130;
    ReaderSettings settings = StartSettings();
    Notice refusal;
    std::string_view content(reinterpret_cast<const char*>(data), size);
    if (ApplyScript(settings, SplitScriptLines(content), revision, refusal)) {
        BuildConfigBlock(settings, revision);
        CheckScriptLoadsBack(revision, settings);
    }
    return 0;
}
