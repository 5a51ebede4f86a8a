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
// All of it works on the settings value: nothing here needs the window.
#pragma once

#include "notice.h"
#include "reader_settings.h"
#include "settings_script.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

// The settings, for a reader of the model and firmware named ("VRK-652", "01.50").
std::string ReaderSettingsJson(const ReaderSettings& settings, std::string_view model,
                               std::string_view firmware);

// "Off", "QuestionMark" or "Colon".
const char* SentinelModeName(SentinelMode mode);

// The settings a file names, as it names them; nothing, with the reason in error, when the text
// is not such an object.
std::optional<ReaderSettings> ReadReaderSettingsJson(std::string_view text, std::string& error);

// What a window showing the settings adds while a file is applied: its side of each interface
// the file's script sets, and whether its standard delimiters' switch takes a click then (a
// preset can hold it locked). Without a window the switch is free.
struct SettingsFileWindow {
    InterfaceSet interfaceSet;
    std::function<bool()> sentinelSwitchFree;
};

// A file's settings applied to settings as a script of them would be, on a reader of this
// firmware; the colon, which scripts do not know, takes a click on the switch after the script.
// False, with the script's refusal and the settings untouched, when the script does not load.
bool ApplySettingsFile(ReaderSettings& settings, const ReaderSettings& file,
                       std::uint16_t firmwareRevision, Notice& refusal,
                       const SettingsFileWindow& window = {});

// Both steps: false, with the reason in error and the settings untouched, when the text is not a
// settings object or its script does not load.
bool ApplyReaderSettingsJson(ReaderSettings& settings, std::uint16_t firmwareRevision,
                             std::string_view text, std::string& error);

inline constexpr std::string_view SettingsScriptRefused =
    "the settings do not make a script that loads";

} // namespace kardiv
