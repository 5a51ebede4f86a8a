// Delimiter texts in a script line. A line cannot carry CR or LF, the loader trims whatever lies
// below 0x21 at the ends of a value and of each text, and the first blank parts the two texts of a
// directive; an "&" before a letter reads as a directive wherever it stands. A text holding such
// bytes, as a read-back can (the decoder keeps raw bytes), is written with those bytes named
// ("^<0A>", "<20>", "<26>MAC"), so that it loads back as it was. A byte above 0x7F outside UTF-8
// is named too, which keeps the file UTF-8. Texts without such bytes are written as they are, and
// older scripts read as before.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kardiv {

// first: the text is the directive's first, which ends at the first blank.
std::string EscapeScriptText(std::string_view text, bool first);
std::string UnescapeScriptText(std::string_view text);
// Bytes of the script character at pos: a byte name counts as one character, so the loader's
// columns fit a named text as they fit the text itself.
std::size_t ScriptCharLength(std::string_view text, std::size_t pos);

} // namespace kardiv
