// Two copies of a reader's settings side by side: the ones a form (or a script loaded into it)
// would program, and the ones a reader holds. Differences are named in the settings' own words,
// English for the command line, the window's captions for the window.
#pragma once

#include "config_block_codec.h"
#include "config_form.h"
#include "notice.h"
#include "script_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

// Everything of a reader's settings: what a script records, and the sentinels of the standard
// delimiters, which the window keeps in its track labels rather than in scripts.
struct ReaderSettings {
    ScriptSettings script;
    SentinelMode sentinels = SentinelMode::Off;
};

// What the form would program: its delimiter texts as the reader would give them back.
ReaderSettings SettingsOfForm(const ConfigForm& form);

struct SettingDifference {
    std::string setting;
    std::string inReader;
    std::string inOther; // the file's or the window's
};

// The settings that differ, in the order the window shows them.
std::vector<SettingDifference> CompareSettings(const ReaderSettings& reader,
                                               const ReaderSettings& other, Language language);

// "track 2 end delimiter: CR LF in the reader, CR in the file" with the two sides' words.
std::string DifferenceLine(const SettingDifference& difference, std::string_view readerSide,
                           std::string_view otherSide);

} // namespace kardiv
