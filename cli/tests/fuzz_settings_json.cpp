// A settings file may come from anywhere (edited by hand, rewritten by another JSON tool): the
// reader must take arbitrary bytes, and whatever it applies must print as settings that load
// back to the same settings.
#include "json_text.h"
#include "reader_settings_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A settings file applied to the settings a window starts with, for a VRK-652 on firmware 01.50,
// which takes every setting. Empty when the text is refused.
std::string AppliedAndPrinted(std::string_view text) {
    using namespace kardiv;
    ReaderSettings settings = StartSettings();
    std::string error;
    if (!ApplyReaderSettingsJson(settings, 0x0150, text, error)) {
        return {};
    }
    return ReaderSettingsJson(settings, "VRK-652", "01.50");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!ParseJson(text, error) && error.empty()) {
        std::abort();
    }
    const std::string printed = AppliedAndPrinted(text);
    if (!printed.empty() && AppliedAndPrinted(printed) != printed) {
        std::abort();
    }
    return 0;
}
