// A script's lines applied to a reader's settings, as loading the script into the window applies
// them: through the same rules as the user's actions, so a change of interface still clears what
// it clears before the script's own values go in.
#pragma once

#include "notice.h"
#include "reader_settings.h"
#include "script_text.h"

#include <cstdint>
#include <functional>

namespace kardiv {

// Called with each reader interface the script sets, in the order set (a line can name both).
using InterfaceSet = std::function<void(bool hid)>;

// False, with what to show in refusal and the settings untouched, when the lines fail the
// script's check.
bool ApplyScript(ReaderSettings& settings, const ScriptLines& lines, std::uint16_t firmwareRevision,
                 Notice& refusal, const InterfaceSet& interfaceSet = {});

} // namespace kardiv
