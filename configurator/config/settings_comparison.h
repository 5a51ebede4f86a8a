// Two copies of a reader's settings side by side: the ones the window (or a script) would
// program, and the ones a reader holds. Differences are named in the settings' own words,
// English for the command line, the window's captions for the window.
#pragma once

#include "notice.h"
#include "reader_settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

// What the settings would program: their delimiter texts as the reader would give them back.
ReaderSettings ProgrammedSettings(ReaderSettings settings);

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
