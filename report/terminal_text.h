// Texts of the record as a terminal line shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kardiv {

// Control bytes and stray bytes by name ("<1B>"), as the window shows them, and the C1 controls
// (U+0080 to U+009F) by their code in the same form: a terminal takes U+009B for ESC [ and
// U+0085 for a line break, so a serial number could otherwise move the cursor or forge a line.
std::string TerminalText(std::string_view text);

// The characters of a UTF-8 text, as many as a terminal's columns it takes in the record's usual
// scripts: every byte but a continuation byte starts one.
std::size_t CharacterCount(std::string_view text);

} // namespace kardiv
