/*
 * Turns braced GUID text into its binary fields by walking it against a layout string, packing the
 * digits into 16 bytes and joining those high byte first.
 */
#include "guid_text.h"

#include "hex_text.h"

namespace kardiv {

TGuidValue ParseGuid(const std::string& text) {
    const std::string layout = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    bool valid = text.size() == layout.size();
    std::array<std::uint8_t, 16> bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; valid && i < layout.size(); ++i) {
        if (layout[i] != 'X') {
            valid = text[i] == layout[i];
            continue;
        }
        const int digit = HexDigitValue(text[i]);
        valid = digit >= 0;
        // Two digits share a byte, the first ending in the high half: "A5" gives 0x0A, then 0xA5.
        // The mask keeps the -1 of a bad digit in range until the loop condition ends the walk.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] << 4 | (digit & 0xF));
        ++nibble;
    }
    if (!valid) {
        throw EGuidConversion("'" + text + "' is not a valid GUID value");
    }
    TGuidValue guid;
    guid.Data1 =
        static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
    return guid;
}

} // namespace kardiv
