/*
 * Splits a scan code into its low byte and an extended flag: 0x145 gives 0x45 and true.
 */
#include "lock_lights.h"

namespace kardiv {

ScanCodeParts SplitScanCode(int scanCode) {
    return {static_cast<std::uint8_t>(scanCode & 0xFF), scanCode > 0xFF};
}

} // namespace kardiv
