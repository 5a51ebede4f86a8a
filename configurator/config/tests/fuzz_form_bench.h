// A configuration form on the designed window for the fuzzers: a host that takes every message
// and a firmware revision chosen by the input.
#pragma once

#include "config_form.h"
#include "main_window_layout.h"
#include "script_escape.h"
#include "script_text.h"
#include "text_chars.h"

#include <cstdlib>
#include <utility>

namespace kardiv {

struct FuzzForm {
    explicit FuzzForm(std::uint16_t revision)
        : host(revision), form((CreateMainWindowLayout(controls), controls), host) {
        controls.SetChecked(controls["RB_KDV_HID"], true);
    }
    ControlSet controls;
    SilentConfigHost host;
    ConfigForm form;
};

// Whether the loader reads a delimiter line's whole value: it takes the 20 columns after the
// directive's name, a byte name counting as one.
inline bool ValueFitsItsColumns(const std::string& line) {
    constexpr std::size_t NameColumns = 4;
    constexpr std::size_t ValueColumns = 20;
    return CharSlice(line, NameColumns, ValueColumns, ScriptCharLength).size() ==
           line.size() - NameColumns;
}

// Every script the program writes loads back, on a window that has not seen it, to the settings
// it was written from. Three things a script cannot say are left out: a send order outside the six
// rows (a reader can report one; loading leaves the row as it was); a second delimiter without a
// first, which loading puts into the first field; and a pair longer than a line's value columns,
// which only a script can make (a first text read from a line that holds another directive's name
// is not cut at ten characters), never the window's fields or a reader's block.
inline void CheckScriptLoadsBack(std::uint16_t revision, const ScriptSettings& written) {
    FuzzForm again(revision);
    const ScriptLines lines = WriteScriptLines(written);
    if (!again.form.ApplyScript(SplitScriptLines(JoinScriptLines(lines)))) {
        std::abort();
    }
    ScriptSettings expected = written;
    ScriptSettings loaded = again.form.CurrentScriptSettings();
    if (expected.sequence[0] == 0) {
        expected.sequence = loaded.sequence;
    }
    for (std::size_t d = 0; d < expected.delimiters.size(); ++d) {
        DelimiterPair& pair = expected.delimiters[d];
        if (pair.first.empty()) {
            std::swap(pair.first, pair.second);
        }
        for (const std::string& line : lines) {
            if (line.starts_with(DelimiterDirectives[d]) && !ValueFitsItsColumns(line)) {
                pair = loaded.delimiters[d];
            }
        }
    }
    if (!(loaded == expected)) {
        std::abort();
    }
}

} // namespace kardiv
