// A settings file may come from anywhere (edited by hand, rewritten by another JSON tool): the
// reader must take arbitrary bytes, and whatever it applies must print as settings that load
// back to the same settings.
#include "U_Kardiv.h"
#include "console_services.h"
#include "json_value.h"
#include "reader_settings_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!ParseJson(text, error) && error.empty()) {
        std::abort();
    }
    std::ostringstream messages;
    ConsoleServices services(messages);
    TF_VRN418 window(services);
    if (!ApplyReaderSettingsJson(window, text, error)) {
        return 0;
    }
    const std::string printed = ReaderSettingsJson(window);
    TF_VRN418 again(services);
    if (!ApplyReaderSettingsJson(again, printed, error) || ReaderSettingsJson(again) != printed) {
        std::abort();
    }
    return 0;
}
