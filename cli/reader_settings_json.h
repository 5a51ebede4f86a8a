// The reader's settings as a documented JSON object, for people and scripts:
//   {"model":"VRK-652","firmware":"01.50",
//    "interface":"HID"|"VCP","keyboard":"HID"|"VCP","english":false,"mac":false,
//    "sendOrder":[1,2,3],"tracks":[true,true,true],
//    "sentinels":"Off"|"QuestionMark"|"Colon",
//    "options":{"sendError":false,"forceCapitals":false,"sendBcc":false},
//    "delimiters":{"track1Start":["",""],"track1End":["",""],"track2Start":["",""],
//                  "track2End":["",""],"track3Start":["",""],"track3End":["",""],
//                  "cardStart":["",""],"cardEnd":["",""]}}
// sendOrder lists the track numbers in the order the reader sends them, or 0,0,0 for a reader
// that sends none (its block's index 6 or 7); tracks[i] is track i+1. Delimiters are the
// notation's texts ("STX", "^A", "ENTER", "Ç"), as the window and scripts show them; a raw byte a
// reader gave back is written by its name as in a script ("<C7>"), since "\u00c7" in JSON is
// "Ç". A text the notation does not know ("ENTRE") is refused, not cut. Read back, model and
// firmware are informative: the reader or --model decides. The settings are applied as a script is,
// so a second delimiter with an empty first one moves into the first field there too.
#pragma once

#include "config_form.h"
#include "control.h"
#include "script_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// The form's settings, for a reader of the product id and firmware given.
std::string ReaderSettingsJson(const ReaderSettings& settings, std::uint16_t pid,
                               std::uint16_t firmware);

// Applies a settings object to the form as a script would be applied; false, with the reason
// in error and nothing applied, when the text is not such an object.
bool ApplyReaderSettingsJson(ConfigForm& form, ControlSet& controls, std::string_view text,
                             std::string& error);

} // namespace kardiv
