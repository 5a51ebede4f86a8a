// A settings file may come from anywhere (edited by hand, rewritten by another JSON tool): the
// reader must take arbitrary bytes, and whatever it applies must print as settings that load
// back to the same settings.
#include "json_text.h"
#include "reader_form.h"
#include "reader_settings_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!ParseJson(text, error) && error.empty()) {
        std::abort();
    }
    // A VRK-652 on firmware 01.50, which takes every setting.
    auto print = [](ReaderForm& form) {
        return ReaderSettingsJson(form.Config(), form.Pid(), form.FirmwareRevision());
    };
    ReaderForm form(0x0652, 0x0150);
    if (!ApplyReaderSettingsJson(form.Config(), form.Controls(), text, error)) {
        return 0;
    }
    const std::string printed = print(form);
    ReaderForm again(0x0652, 0x0150);
    if (!ApplyReaderSettingsJson(again.Config(), again.Controls(), printed, error) ||
        print(again) != printed) {
        std::abort();
    }
    return 0;
}
