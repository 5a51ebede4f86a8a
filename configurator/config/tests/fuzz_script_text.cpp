// Any file may be dropped onto the window: the script text side must take arbitrary bytes,
// without line ends or with millions of them, in linear time.
#include "script_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kardiv;
    std::string_view content(reinterpret_cast<const char*>(data), size);
    ScriptLines lines = SplitScriptLines(content);
    ScriptValidation validation = ValidateScript(lines);
    // The range is also looked at after a failed validation; it must never reach outside.
    for (std::string_view name : DirectiveTable) {
        HasDirective(lines, validation.range, name);
        std::string value = DirectiveValue(lines, validation.range, name);
        DelimiterPair pair = SplitDelimiterValue(value);
        if (value.size() > 20 * 4 || pair.first.size() > value.size() ||
            pair.second.size() > 10 * 4) {
            std::abort();
        }
    }
    SplitDelimiterValue(content);
    return 0;
}
