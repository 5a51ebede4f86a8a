// What the fuzzers share: the check that a script written from settings loads back to them, on
// settings as the window's set-up leaves them and a firmware revision chosen by the input.
#pragma once

#include "reader_settings.h"
#include "script_escape.h"
#include "script_text.h"
#include "settings_script.h"
#include "text_chars.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace kardiv {

// Whether the loader reads a delimiter line's whole value: it takes the 20 columns after the
// directive's name, a byte name counting as one.
inline bool ValueFitsItsColumns(const std::string& line) {
    constexpr std::size_t NameColumns = 4;
    constexpr std::size_t ValueColumns = 20;
    return CharSlice(line, NameColumns, ValueColumns, ScriptCharLength).size() ==
           line.size() - NameColumns;
}

// Every script the program writes loads back, on settings that have not seen it, to the settings
// it was written from. Four things a script cannot say are left out: which standard sentinels
// are on (a script only says they are); a send order outside the six rows (a reader can report
// one; loading leaves the row as it was); a second delimiter without a first, which loading puts
// into the first field; and a pair longer than a line's value columns, which only a script can
// make (a first text read from a line that holds another directive's name is not cut at ten
// characters), never the window's fields or a reader's block.
inline void CheckScriptLoadsBack(std::uint16_t revision, const ReaderSettings& written) {
    ReaderSettings loaded = StartSettings();
    Notice refusal;
    const ScriptLines lines = WriteScriptLines(written);
    if (!ApplyScript(loaded, SplitScriptLines(JoinScriptLines(lines)), revision, refusal)) {
        std::abort();
    }
    ReaderSettings expected = written;
    expected.sentinels = loaded.sentinels;
    if (expected.Sequence()[0] == 0) {
        expected.sequenceRow = loaded.sequenceRow;
    }
    for (std::size_t d = 0; d < expected.delimiters.size(); ++d) {
        DelimiterPair& pair = expected.delimiters[d];
        if (pair.first.empty()) {
            std::swap(pair.first, pair.second);
        }
        for (const std::string& line : lines) {
            if (line.starts_with(DelimiterGroups[d].directive) && !ValueFitsItsColumns(line)) {
                pair = loaded.delimiters[d];
            }
        }
    }
    if (!(loaded == expected)) {
        std::abort();
    }
}

} // namespace kardiv
