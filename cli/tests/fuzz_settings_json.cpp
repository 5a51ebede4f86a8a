// A settings file may come from anywhere (edited by hand, rewritten by another JSON tool): the
// reader must take arbitrary bytes, and whatever it applies must print as settings that load
// back to the same settings.
#include "U_Kardiv.h"
#include "console_services.h"
#include "json_text.h"
#include "reader_settings_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A settings file is applied as the edit command applies it, to the window: a VRK-652 on firmware
// 01.50, which takes every setting. Empty when the text is refused.
std::string AppliedAndPrinted(std::string_view text) {
    using namespace kardiv;
    std::ostringstream said;
    ConsoleServices services(said);
    TF_VRN418 window(services);
    window.FormCreate();
    window.CurrentReader.Pid = 0x0652;
    window.CurrentReader.Revision = 0x0150;
    window.IdentifyModel();
    std::string error;
    if (!ApplyReaderSettingsJson(window.Config(), window.Controls(), text, error)) {
        return {};
    }
    return ReaderSettingsJson(window.Config().Settings(), 0x0652, 0x0150);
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
