// UTF-8, the texts' encoding everywhere in the program, to and from the UTF-16 of the wide
// Windows calls, so that Portuguese texts come out right on any system code page.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

} // namespace kardiv
