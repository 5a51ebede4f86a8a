// The text side of a .tvk script: lines in and out, the labels and directives between them, and
// the lines the writer produces. Applying a script to settings is settings_script's.
#pragma once

#include "config_block_codec.h"
#include "notice.h"
#include "reader_settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

using ScriptLines = std::vector<std::string>;

// Lines as a text list loads them: CR LF, LF or a lone CR ends a line, a last line without an
// end counts, a final line end adds no empty line; a UTF-8 byte-order mark at the start is dropped.
ScriptLines SplitScriptLines(std::string_view content);
// Each line followed by CR LF.
std::string JoinScriptLines(const ScriptLines& lines);

// The directive prefixes the validation accepts, in the order tried.
extern const std::array<std::string_view, 22> DirectiveTable;

struct ScriptRange {
    int FirstDirectiveLine = 0;
    int LastDirectiveLine = -1; // FirstDirectiveLine - 1 when no line stands between the labels
};

struct ScriptValidation {
    bool ok = false;
    Notice notice; // what to show when !ok
    ScriptRange range;
};

ScriptValidation ValidateScript(const ScriptLines& lines);

// Any line of the range, upper-cased, contains name anywhere.
bool HasDirective(const ScriptLines& lines, const ScriptRange& range, std::string_view name);
// The first line of the range containing name (exact case): at most 20 characters from the
// position after name's length, trimmed. Empty when no line contains it.
std::string DirectiveValue(const ScriptLines& lines, const ScriptRange& range,
                           std::string_view name);
// A delimiter directive's value into its two fields (first text up to the first blank, then
// the next ten characters from that blank on), each trimmed and cut to fit. A byte name that the
// writer put for a byte the line cannot carry counts as one character and reads as its byte.
DelimiterPair SplitDelimiterValue(std::string_view value);

// The settings as the writer records them; the sentinels are the window's, not a script's.
ScriptLines WriteScriptLines(const ReaderSettings& settings);

} // namespace kardiv
