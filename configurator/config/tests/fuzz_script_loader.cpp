// Scripts come from anywhere a user can drop a file: whatever the bytes, loading one gives a
// message or settings the block can be built from and written back, never a crash or a hang;
// the script written back loads again to the same settings.
#include "fuzz_form_bench.h"
#include "script_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    const std::uint16_t revision = size > 0 && (data[0] & 1) ? 0x0150 : 0x0130;
    FuzzForm f(revision);
    std::string_view content(reinterpret_cast<const char*>(data), size);
    if (f.form.ApplyScript(SplitScriptLines(content))) {
        f.form.BuildConfigBlock();
        CheckScriptLoadsBack(revision, f.form.CurrentScriptSettings());
    }
    return 0;
}
