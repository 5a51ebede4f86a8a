// Character handling shared by the notation and the scripts. Texts are UTF-8, but files and
// read-back images may hold any byte: a byte that does not start a well-formed UTF-8 sequence
// counts as one character, so a character such as "Ç" is never cut in half.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kardiv {

// Bytes of the character that starts at pos (1 to 4; 0 at the end of text).
std::size_t CharLength(std::string_view text, std::size_t pos);

// What counts as one character: CharLength, or a reader of a text with its own escapes.
using CharLengthFn = std::size_t (*)(std::string_view text, std::size_t pos);

// Bytes taken by the first count characters from pos (fewer when text ends first).
std::size_t CharsToBytes(std::string_view text, std::size_t pos, std::size_t count,
                         CharLengthFn length = CharLength);
// Up to count characters of text from the character index start (0-based).
std::string_view CharSlice(std::string_view text, std::size_t start, std::size_t count,
                           CharLengthFn length = CharLength);

// Removes every character below 0x21 at both ends.
std::string_view TrimControls(std::string_view text);
// Upper-cases the ASCII letters a to z only.
std::string UpperAscii(std::string_view text);

} // namespace kardiv
