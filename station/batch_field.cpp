#include "batch_field.h"

#include "terminal_text.h"

namespace kardiv {
namespace {

// A C0 or C1 control character (the C1 ones as UTF-8), or DEL: each would move a terminal's
// cursor or break a CSV line when the unit is shown.
bool HasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

} // namespace

BatchFieldFault BatchFieldFaultOf(std::string_view value) {
    if (value.empty()) {
        return BatchFieldFault::Empty;
    }
    if (HasControl(value)) {
        return BatchFieldFault::Control;
    }
    return CharacterCount(value) > BatchFieldLength ? BatchFieldFault::TooLong
                                                    : BatchFieldFault::None;
}

} // namespace kardiv
